#include "PastePane.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "LinkedinAddress.h"
#include "PasteEditor.h"
#include "PastedLinks.h"
#include "PeoplePicker.h"
#include "PlainLabel.h"
#include "RoundedBlock.h"
#include "Tag.h"
#include "TextView.h"
#include "Theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPaneSpacing = 12;
constexpr qreal kTextSize = 12.5;
constexpr int kEditorHeight = 210;
constexpr qreal kEditorRadius = 14;
constexpr int kInset = 10;
constexpr int kPlaceholderX = 15;
constexpr int kRowSpacing = 10;
constexpr qreal kNoteSize = 12;

} // namespace

PastePane::PastePane(PeoplePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_editor(new PasteEditor)
    , m_placeholder(nullptr)
    , m_count(new Tag(QString(), Theme::text2(), true))
    , m_note(new TextView(QString(), {Fonts::system(kNoteSize), Theme::orange()}))
    , m_paste(new GhostButton(QStringLiteral("Paste"), QStringLiteral("doc.on.clipboard"),
                              Theme::text()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPaneSpacing);
    column->addWidget(PeoplePicker::paneHeader(
        QStringLiteral("Paste profile links"),
        QStringLiteral("Paste LinkedIn profile links, one per line or in any order. Velto reads "
                       "their name and title from the profile when it reaches them.")));

    auto *card = new RoundedBlock(kEditorRadius, Theme::surface(), Theme::line());
    card->setFixedHeight(kEditorHeight);
    auto *inside = new QVBoxLayout(card);
    const int edge = kInset - (kPlaceholderX - kInset);
    inside->setContentsMargins(kInset, edge, kInset, edge);
    m_editor->setObjectName(QStringLiteral("paste.editor"));
    m_editor->setAccessibleName(QStringLiteral("Profile links"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(Fonts::system(kTextSize));
    m_editor->setTabChangesFocus(true);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    // The text starts where the placeholder does: the inset plus the document's own margin.
    m_editor->document()->setDocumentMargin(kPlaceholderX - kInset);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    m_editor->setPalette(palette);
    m_editor->whenIn = [this] { handOn(); };
    m_editor->fill(picker.pasted());
    inside->addWidget(m_editor);
    // The field draws no frame of its own: the ring goes round the card it stands in.
    FocusRing::attach(m_editor, {.radius = kEditorRadius, .area = [card](const QWidget *editor) {
                                     return QRectF(editor->mapFrom(card, QPoint(0, 0)),
                                                   QSizeF(card->size()));
                                 }});

    const QString &prefix = LinkedinAddress::profilePrefix();
    m_placeholder = plainLabel(prefix + QStringLiteral("robin-ashby\n") + prefix
                                   + QStringLiteral("kemal-ortega\n…"),
                               Fonts::system(kTextSize), Theme::text3(), card);
    m_placeholder->setObjectName(QStringLiteral("paste.placeholder"));
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->move(kPlaceholderX, kInset);
    m_placeholder->adjustSize();
    column->addWidget(card);

    auto *row = new QHBoxLayout;
    row->setSpacing(kRowSpacing);
    m_count->setObjectName(QStringLiteral("paste.count"));
    row->addWidget(m_count);
    m_note->setObjectName(QStringLiteral("paste.note"));
    row->addWidget(m_note);
    row->addStretch(1);
    m_paste->setObjectName(QStringLiteral("paste.button"));
    row->addWidget(m_paste);
    column->addLayout(row);

    column->addWidget(PeoplePicker::footnote(
        QStringLiteral("Up to 5,000 at a time. Someone already reached from your LinkedIn keeps "
                       "their place.")));
    column->addStretch(1);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        showPlaceholder();
        // A paste coming in pieces is handed on once it is all in (whenIn).
        if (!m_editor->filling())
            handOn();
    });
    connect(m_paste, &QAbstractButton::clicked, this, &PastePane::pasteClipboard);
    connect(&picker, &PeoplePicker::pastedChanged, this, &PastePane::showText);
    connect(&picker, &PeoplePicker::pastedCounted, this, &PastePane::showCount);
    showPlaceholder();
    showCount();
}

PastePane::~PastePane()
{
    // A paste still coming in is the user's input: it goes in whole before the pane goes.
    m_editor->whenIn = nullptr;
    if (m_editor->pasting()) {
        m_editor->finishNow();
        m_picker.setPasted(m_editor->toPlainText());
    }
}

void PastePane::handOn()
{
    m_typing = true;
    m_picker.setPasted(m_editor->toPlainText());
    m_typing = false;
}

// After the text there is, on a line of its own; the clipboard's text as it is.
void PastePane::pasteClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const bool empty = m_editor->document()->isEmpty() && !m_editor->filling();
    m_editor->moveCursor(QTextCursor::End);
    m_editor->insertInPieces(empty ? text : u'\n' + text);
}

QString PastePane::noteText() const
{
    return m_note->isHidden() ? QString() : m_note->text();
}

bool PastePane::placeholderShown() const
{
    return !m_placeholder->isHidden();
}

void PastePane::showText()
{
    // Text set from elsewhere goes into the editor; text typed or pasted into it is not read
    // back, which for a long text would cost a copy of it per key.
    if (!m_typing && m_editor->toPlainText() != m_picker.pasted())
        m_editor->fill(m_picker.pasted());
    showPlaceholder();
}

void PastePane::showPlaceholder()
{
    // The editor's text leads while a paste comes in, before the picker has it.
    m_placeholder->setHidden(!m_picker.pasted().isEmpty() || !m_editor->document()->isEmpty());
}

void PastePane::showCount()
{
    const qsizetype people = m_picker.pastedPeople().size();
    m_count->setText(PastedLinks::countText(people));
    m_count->setColor(people >= 1 ? Theme::green() : Theme::text2());
    const QString note = PastedLinks::skippedNote(people, m_picker.pastedLines());
    m_note->setText(note);
    m_note->setHidden(note.isEmpty());
}
