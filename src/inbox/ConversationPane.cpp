/*
 * Shows one conversation and sends replies to it. The header is filled from m_item, while the
 * thread and the sending state are read from the store again whenever its signals arrive, looked
 * up by m_item.id. Loading and sending are coroutines that hold QPointers and their own strings,
 * so either can finish after the pane is gone. The thread is requested on the first show, not on
 * construction, and results reach the screen through the store's signals.
 */
#include "ConversationPane.h"

#include "Avatar.h"
#include "BlueButton.h"
#include "FocusFrame.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "IconButton.h"
#include "OrvaneStore.h"
#include "PersonPanel.h"
#include "Preferences.h"
#include "ReplyField.h"
#include "RuledRow.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"
#include "ThreadView.h"
#include "UrlOpener.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Header.
constexpr int kHeaderHeight = 56;
constexpr int kHeaderPadX = 20;
constexpr int kHeaderSpacing = 10;
constexpr qreal kAvatarSize = 28;
constexpr qreal kNameSize = 13;
constexpr qreal kRoleSize = 11.5;
constexpr int kNameSpacing = 1;
constexpr int kHeaderGap = 8;

// Composer.
constexpr int kComposerPadX = 12;
constexpr int kComposerPadTop = 10;
constexpr int kComposerPadBottom = 8;
constexpr int kComposerSpacing = 6;
constexpr int kComposerOuterX = 20;
constexpr int kComposerOuterBottom = 16;
constexpr qreal kComposerRadius = 8;
constexpr qreal kFieldSize = 13;
constexpr int kFieldMinLines = 2;
constexpr int kFieldMaxLines = 8;
constexpr qreal kNoteSize = 11.5;

const QString kSendKeys = QStringLiteral("⌘↵");

bool blank(const QString &text)
{
    return Text::isBlank(text);
}

} // namespace

// The child widgets are created without a parent and get one when buildHeader, buildComposer and
// the column layout take them in, so a widget added to this list also has to be put into a layout.
ConversationPane::ConversationPane(OrvaneStore &store, InboxItem item, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_item(std::move(item))
    , m_avatar(new Avatar(QString(), std::nullopt, std::nullopt, kAvatarSize))
    , m_name(new TextView(QString(),
                          {Fonts::system(kNameSize, Fonts::Weight::Semibold), Theme::text()}))
    , m_role(new TextView(QString(), {Fonts::system(kRoleSize), Theme::text3()}))
    , m_linkedin(new GhostButton(QStringLiteral("LinkedIn"), QStringLiteral("arrow.up.right"),
                                 Theme::text()))
    , m_details(new IconButton(QStringLiteral("sidebar.right"), QString()))
    , m_thread(new ThreadView)
    , m_composer(new FocusFrame(kComposerRadius, Theme::lineStrong()))
    , m_field(new ReplyField(ReplyField::Submit::ctrlReturn, kFieldMinLines, kFieldMaxLines,
                             kFieldSize))
    , m_send(new BlueButton(QStringLiteral("Send"), QString(), kSendKeys))
{
    setObjectName(QStringLiteral("inbox.pane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(buildHeader());

    m_thread->setObjectName(QStringLiteral("inbox.thread"));
    column->addWidget(m_thread, 1);

    column->addWidget(buildComposer());

    connect(m_linkedin, &QAbstractButton::clicked, this, [this] {
        // The link is worked out at the click, from the item of that moment, so a profile address
        // that came in through setItem is used without connecting again.
        if (const auto link = PersonPanel::profileLink(m_item.profileUrl))
            (void)UrlOpener::shared().open(*link);
    });
    // The click only flips the preference. The button's help text changes through the handler
    // below, which also catches a change made somewhere else.
    connect(m_details, &QAbstractButton::clicked, this,
            [] { Preferences::shared().setInboxDetails(!Preferences::shared().inboxDetails()); });
    connect(&Preferences::shared(), &Preferences::changed, this, [this](const QString &key) {
        if (key == Preferences::inboxDetailsKey)
            refreshDetailsButton();
    });
    connect(m_field, &ReplyField::textEdited, this, &ConversationPane::refreshComposer);
    connect(m_field, &ReplyField::submitted, this, &ConversationPane::send);
    // Straight to the frame: the field loses its focus while the pane is being taken down.
    connect(m_field, &ReplyField::focusChanged, m_composer, &FocusFrame::setFocused);
    connect(m_send, &QAbstractButton::clicked, this, &ConversationPane::send);
    // The button's own keys, from anywhere in the window while the pane is on screen.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // The shortcut belongs to the pane and goes with it. It does not pass through the button,
        // so the enabled state is checked by hand; without that, the keys would call send on a
        // blank field.
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_send->isEnabled())
                send();
        });
    }

    connect(&store, &OrvaneStore::threadsChanged, this, &ConversationPane::refreshThread);
    connect(&store, &OrvaneStore::threadErrorsChanged, this, &ConversationPane::refreshThread);
    connect(&store, &OrvaneStore::threadNotesChanged, this, &ConversationPane::refreshThread);
    connect(&store, &OrvaneStore::sendingChanged, this, &ConversationPane::refreshComposer);

    // The signals above report only later changes, so each part is filled once from the present
    // state.
    refreshHeader();
    refreshDetailsButton();
    refreshThread();
    refreshComposer();
}

QWidget *ConversationPane::buildHeader()
{
    auto *header = new RuledRow(this);
    header->setFixedHeight(kHeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kHeaderPadX, 0, kHeaderPadX, 0);
    headerRow->setSpacing(kHeaderSpacing);
    headerRow->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(kNameSpacing);
    m_name->setObjectName(QStringLiteral("inbox.pane.name"));
    names->addWidget(m_name);
    m_role->setObjectName(QStringLiteral("inbox.pane.role"));
    names->addWidget(m_role);
    // The stretch of 1 gives the names the spare width and keeps the buttons at the right edge.
    headerRow->addLayout(names, 1);
    // At its own height, or the header's spare height would go between the two lines.
    headerRow->setAlignment(names, Qt::AlignVCenter);
    headerRow->addSpacing(kHeaderGap - kHeaderSpacing);
    m_linkedin->setObjectName(QStringLiteral("inbox.pane.linkedin"));
    headerRow->addWidget(m_linkedin, 0, Qt::AlignVCenter);
    m_details->setObjectName(QStringLiteral("inbox.pane.details"));
    headerRow->addWidget(m_details, 0, Qt::AlignVCenter);
    return header;
}

QWidget *ConversationPane::buildComposer()
{
    // The outer box only supplies the margins around the frame. The frame has its own layout
    // inside, so the focus outline encloses the field and the row with the Send button.
    auto *composerBox = new QWidget(this);
    auto *composerOuter = new QVBoxLayout(composerBox);
    composerOuter->setContentsMargins(kComposerOuterX, 0, kComposerOuterX, kComposerOuterBottom);
    composerOuter->addWidget(m_composer);
    auto *composer = new QVBoxLayout(m_composer);
    composer->setContentsMargins(kComposerPadX, kComposerPadTop, kComposerPadX, kComposerPadBottom);
    composer->setSpacing(kComposerSpacing);
    m_field->setObjectName(QStringLiteral("inbox.reply"));
    composer->addWidget(m_field);
    auto *actions = new QHBoxLayout;
    actions->addWidget(new TextView(QStringLiteral("Sends from your LinkedIn"),
                                    {Fonts::system(kNoteSize), Theme::text3()}));
    actions->addStretch(1);
    m_send->setObjectName(QStringLiteral("inbox.send"));
    m_send->setButtonStyle(PrecisionButtonStyle{.primary = true, .small = true});
    m_send->setToolTip(QStringLiteral("Send from your LinkedIn (Ctrl+Return)"));
    actions->addWidget(m_send);
    composer->addLayout(actions);
    return composerBox;
}

ConversationPane::~ConversationPane() = default;

// Only the header is rebuilt. The item must keep the same id: the thread is looked up by it, and a
// new id would leave the old conversation's messages and draft on screen until the next store
// signal.
void ConversationPane::setItem(InboxItem item)
{
    if (item == m_item)
        return;
    m_item = std::move(item);
    refreshHeader();
}

QString ConversationPane::nameText() const
{
    return m_name->text();
}

// This is the text as shown, so it reads "On LinkedIn" for a person without a role.
QString ConversationPane::roleText() const
{
    return m_role->text();
}

QString ConversationPane::draft() const
{
    return m_field->text();
}

void ConversationPane::setDraft(const QString &draft)
{
    m_field->setText(draft);
}

void ConversationPane::refreshHeader()
{
    m_avatar->setName(m_item.name());
    m_avatar->setUrl(m_item.avatarUrl);
    m_avatar->setDemo(m_item.demoAvatar);
    m_name->setText(m_item.name());
    m_role->setText(m_item.role().value_or(QStringLiteral("On LinkedIn")));
    // Without a usable profile link the button is hidden rather than disabled.
    m_linkedin->setVisible(PersonPanel::profileLink(m_item.profileUrl).has_value());
    m_field->setPlaceholderText(QStringLiteral("Reply to ") + Text::isolate(m_item.firstName()));
    m_thread->setName(m_item.firstName());
}

void ConversationPane::refreshDetailsButton()
{
    m_details->setHelp(Preferences::shared().inboxDetails() ? QStringLiteral("Hide details")
                                                            : QStringLiteral("Show details"));
}

void ConversationPane::refreshThread()
{
    // The store is held by a QPointer, which turns null when the store is destroyed; the pane then
    // keeps what it last showed.
    if (!m_store)
        return;
    // A missing entry is passed on as nullopt and an empty list as an empty list, so the view can
    // tell "not loaded" from "no messages". The iterator is compared with the end from a second
    // threads() call, which is valid only while both calls refer to the same container. Errors and
    // notes are looked up the same way.
    const auto thread = m_store->threads().constFind(m_item.id);
    m_thread->setThread(thread == m_store->threads().cend()
                            ? std::nullopt
                            : std::optional<QList<ChatMessage>>(*thread));
    const auto error = m_store->threadErrors().constFind(m_item.id);
    m_thread->setError(error == m_store->threadErrors().cend() ? std::nullopt
                                                               : std::optional<QString>(*error));
    const auto note = m_store->threadNotes().constFind(m_item.id);
    m_thread->setNote(note == m_store->threadNotes().cend() ? std::nullopt
                                                            : std::optional<QString>(*note));
}

void ConversationPane::refreshComposer()
{
    // A running send shows as busy, while the enabled state depends only on the text. The sending
    // state belongs to the store, not to this conversation, so a send begun in another pane shows
    // here too.
    const bool sending = m_store && m_store->sending();
    m_send->setBusy(sending);
    m_send->setEnabled(!blank(m_field->text()));
}

void ConversationPane::send()
{
    if (!m_store)
        return;
    // The text and id are fixed at this moment, so later typing does not alter what is sent. The
    // returned task is dropped on purpose: a QCoro task starts at once and runs to its end without
    // being held.
    sendTask(this, m_store, m_field->text(), m_item.id);
}

// Static, with every parameter by value, because the coroutine may resume after the pane is
// deleted. Using this, or a reference to the caller's strings, after the co_await could reach
// destroyed objects.
QCoro::Task<> ConversationPane::sendTask(QPointer<ConversationPane> pane,
                                         QPointer<OrvaneStore> store, QString text,
                                         QString conversationID)
{
    if (!store)
        co_return;
    // From here on the pane may be gone, so it is checked again before use. After a failed send
    // the field is left untouched, and the user can try again with the same text.
    const bool sent = co_await store->send(text, conversationID);
    // The answer may come after the user opened another conversation, or typed on: the field
    // keeps only what was typed after the sent text, so the next Send cannot repeat it.
    if (!sent || !pane || pane->m_item.id != conversationID)
        co_return;
    const QString now = pane->m_field->text();
    const QString kept = Text::afterSend(now, text, Text::trimWhiteSpace(text));
    // The field is written only when something has to go, so an unchanged draft keeps its cursor.
    // What is kept may be blank, so the Send button's state is worked out again.
    if (kept != now) {
        pane->m_field->setText(kept);
        pane->refreshComposer();
    }
}

void ConversationPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loadStarted || !m_store)
        return;
    // Set before loading, and also when the store already has the thread, so hiding and showing
    // the pane does not start a second load. A failed load is not repeated by showing the pane
    // again either.
    m_loadStarted = true;
    if (!m_store->threads().contains(m_item.id))
        loadTask(m_store, m_item.id);
}

QCoro::Task<> ConversationPane::loadTask(QPointer<OrvaneStore> store, QString conversationID)
{
    // Needs only the store, so it goes on when the pane closes. A pane still open sees the outcome
    // through refreshThread, which the store's thread signals call.
    if (store)
        co_await store->loadThread(conversationID);
}
