#include "VariableTextView.h"

#include "Fonts.h"
#include "Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kTextSize = 13;

} // namespace

// TextInserter

TextInserter::TextInserter(QObject *parent)
    : QObject(parent)
{ }

void TextInserter::insert(const QString &token)
{
    QPlainTextEdit *view = m_view;
    if (!view)
        return;
    view->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor = view->textCursor();
    // One edit block: one undo takes the token out and brings a replaced selection back.
    cursor.beginEditBlock();
    cursor.insertText(token);
    cursor.endEditBlock();
    view->setTextCursor(cursor);
}

// VariableTextView

VariableTextView::VariableTextView(TextInserter *inserter, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(Fonts::system(kTextSize));
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    // The caret is drawn in the viewport's foreground, the text in the text colour.
    QPalette colours = Theme::palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Theme::text());
    colours.setColor(QPalette::WindowText, Theme::blue());
    colours.setColor(QPalette::PlaceholderText, Theme::text3());
    setPalette(colours);
    viewport()->setPalette(colours);
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    setViewportMargins(0, 0, 0, 0);
    setUndoRedoEnabled(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    setFocusPolicy(Qt::StrongFocus);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_quiet)
            Q_EMIT textEdited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &VariableTextView::contentHeightChanged);
    if (inserter)
        inserter->setTextView(this);
}

void VariableTextView::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    const int at = textCursor().selectionStart();
    m_quiet = true;
    setPlainText(text);
    m_quiet = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min<int>(at, int(text.size())));
    setTextCursor(cursor);
}

int VariableTextView::contentHeight() const
{
    // The plain-text layout measures its document in lines of the one font it holds.
    const qreal lines = document()->documentLayout()->documentSize().height();
    return int(std::ceil(lines * fontMetrics().lineSpacing()));
}

void VariableTextView::insertFromMimeData(const QMimeData *source)
{
    // Styled text arrives as its plain text.
    if (source && source->hasText()) {
        insertPlainText(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}
