/*
 * Shows one support chat as a card with a header, a body of four alternative pages and a composer.
 * Control runs in a circle: buttons and the field call the chat, its signals call refresh() or
 * refreshComposer(), and these write its state into the widgets. content() chooses the page, and
 * the thread page is rebuilt as a whole when the messages or the solved state differ from those
 * shown. The failed mail attempt is the panel's own state, so emailInstead() refreshes the
 * composer itself. The panel paints the card's ground, while its shadow is left to a static
 * function that the owner calls.
 */
#include "SupportPanel.h"

#include "Animation.h"
#include "BlueButton.h"
#include "Brand.h"
#include "Clock.h"
#include "Dates.h"
#include "FocusFrame.h"
#include "Fonts.h"
#include "GhostButton.h"
#include "Hairline.h"
#include "Icons.h"
#include "Menus.h"
#include "Notice.h"
#include "Paint.h"
#include "PlainLabel.h"
#include "ReplyField.h"
#include "Shadow.h"
#include "Spinner.h"
#include "SupportChat.h"
#include "SymbolView.h"
#include "Text.h"
#include "TextView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Card.
constexpr qreal kShadowBlur = 28;
constexpr qreal kShadowOpacity = 0.45;
constexpr QPointF kShadowOffset{0, 12};

// Header.
constexpr int kHeaderPadX = 14;
constexpr int kHeaderPadY = 12;
constexpr int kHeaderSpacing = 11;
constexpr qreal kTile = 32;
constexpr qreal kTileMark = 16;
constexpr qreal kTileRadius = 9;
constexpr qreal kTitleSize = 14;
constexpr qreal kTaglineSize = 11.5;
constexpr int kHeaderButton = 26;

// Thread.
constexpr int kThreadPad = 14;
constexpr int kThreadSpacing = 6;
// Extra room where the thread passes from one side to the other, on top of the usual spacing.
constexpr int kSideChange = 8;
constexpr int kBubbleMaxWidth = 270;
constexpr int kBubblePadX = 12;
constexpr int kBubblePadY = 8;
constexpr qreal kBubbleRadius = 14;
constexpr qreal kBodySize = 13;
constexpr qreal kNameSize = 11;
constexpr qreal kTimeSize = 10.5;
constexpr int kBubbleSpacing = 3;
constexpr qreal kSolvedSize = 11.5;
constexpr int kSolvedAbove = 10;
constexpr qreal kSentSize = 11;
constexpr int kSentAbove = 2;
constexpr int kScrollMs = 200;

// Welcome.
constexpr int kWelcomePad = 18;
constexpr int kWelcomeSpacing = 10;
constexpr qreal kHelloSize = 19;
constexpr qreal kIntroSize = 12.5;
constexpr int kChipsAbove = 6;
constexpr int kChipSpacing = 6;
constexpr int kChipPadX = 11;
constexpr int kChipPadY = 6;
constexpr qreal kChipSize = 12.5;

// Unavailable.
constexpr int kUnavailablePad = 24;
constexpr int kUnavailableSpacing = 10;
constexpr qreal kEnvelopeSize = 22;
constexpr qreal kClosedTitleSize = 15;
constexpr qreal kClosedTextSize = 12.5;
constexpr int kEmailAbove = 4;

// Composer.
constexpr int kComposerPad = 12;
constexpr int kComposerSpacing = 6;
constexpr int kComposerRowSpacing = 8;
constexpr qreal kErrorSize = 11.5;
constexpr int kFieldPadX = 11;
constexpr int kFieldPadY = 8;
constexpr qreal kFieldRadius = 10;
constexpr qreal kFieldSize = 13;
constexpr int kFieldMinLines = 1;
constexpr int kFieldMaxLines = 6;
constexpr int kSendSide = 32;
constexpr qreal kSendSymbol = 13;
constexpr qreal kHintSize = 10.5;

const QString kCustomer = QStringLiteral("customer");

bool blank(const QString &text)
{
    return Text::isBlank(text);
}

bool mine(const SupportMessage &message)
{
    // Any other author counts as staff, so an unfamiliar value ends up on the left, under the
    // staff name.
    return message.author == kCustomer;
}

// A message body on its rounded ground, as wide as its longest line up to the column's width.
// Long words break where they must, and the text can be selected and copied.
class BodyText : public TextView
{
public:
    BodyText(const QString &text, bool mine, QWidget *parent)
        : TextView(
            text,
            TextStyle::block(Fonts::system(kBodySize), mine ? QColor(Qt::white) : Theme::text()),
            parent)
        , m_mine(mine)
    {
        setSelectable(true);
        setContentsMargins(kBubblePadX, kBubblePadY, kBubblePadX, kBubblePadY);
        // Measured with the font the text is drawn in, or the width would not fit the lines.
        const QFontMetricsF metrics(textFont());
        qreal widest = 0;
        // Only the message's own line breaks count here; wrapping follows from the width chosen
        // below.
        for (const QString &line : text.split(u'\n'))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        // A widest line of 100.4 gives 101 + 24 + 1 = 126, and one of 400 is held at 270 and
        // wraps. The spare pixel keeps a line that just fits from wrapping.
        setFixedWidth(qMin(kBubbleMaxWidth, qCeil(widest) + 2 * kBubblePadX + 1));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before the base class opens its own, as a widget
            // can have only one active painter.
            QPainter painter(this);
            Paint::fillRounded(painter, rect(), kBubbleRadius,
                               m_mine ? Theme::blue() : Theme::selected());
        }
        TextView::paintEvent(event);
    }

private:
    bool m_mine;
};

// A round button face drawn by a function, for the header's buttons and the send button.
class FaceButton : public QAbstractButton
{
public:
    using Paint = std::function<void(QPainter &, const QRectF &, const FaceButton &)>;

    FaceButton(int side, Paint paint, QWidget *parent)
        : QAbstractButton(parent)
        , m_paint(std::move(paint))
    {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, but a click leaves the focus where it is, so pressing send does
        // not take it from the field.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The button passes itself along so that a face can draw by its state.
        m_paint(painter, rect(), *this);
    }

private:
    Paint m_paint;
};

// A suggestion chip: its text on a capsule.
class Chip : public QAbstractButton
{
public:
    Chip(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFont font = Fonts::system(kChipSize);
        // Uses the same font and side padding as paintEvent(); if one changes, the other has to
        // follow or the text no longer fits its capsule.
        return {qCeil(Paint::textWidth(font, text())) + 2 * kChipPadX,
                qCeil(Paint::lineHeight(font)) + 2 * kChipPadY};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF shape = rect();
        // Half the height as radius makes both ends full half circles.
        const qreal radius = shape.height() / 2;
        Paint::fillRounded(painter, shape, radius, Theme::selected());
        Paint::innerBorder(painter, shape, radius, Theme::line());
        Paint::textLine(painter, shape.adjusted(kChipPadX, 0, -kChipPadX, 0),
                        Fonts::system(kChipSize), Theme::text(), text(), Qt::AlignCenter);
    }
};

// A message of the thread: the sender's name over the first of a run of staff messages, the
// body, and its time.
QWidget *messageEntry(const SupportMessage &message, bool showsName, QWidget *parent)
{
    // Ownership decides the side, the colours and where the stretch goes.
    const bool own = mine(message);
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(kBubbleSpacing);
    const Qt::Alignment side = own ? Qt::AlignRight : Qt::AlignLeft;
    if (showsName) {
        auto *name = new TextView(
            QStringLiteral("Velto"),
            {Fonts::system(kNameSize, Fonts::Weight::Semibold), Theme::text2()}, entry);
        name->setObjectName(QStringLiteral("support.name"));
        column->addWidget(name, 0, side);
    }
    auto *body = new BodyText(message.body, own, entry);
    body->setObjectName(QStringLiteral("support.body"));
    column->addWidget(body, 0, side);
    // A time that cannot be parsed leaves the label out and keeps the message.
    if (const auto time = SupportPanel::timeLabel(message.createdAt)) {
        auto *label = new TextView(*time, {Fonts::system(kTimeSize), Theme::text3()}, entry);
        column->addWidget(label, 0, side);
    }
    // A stretch before the column pushes it to the right edge; for staff messages the stretch
    // comes after it and holds it left.
    if (own)
        row->addStretch(1);
    row->addLayout(column);
    if (!own)
        row->addStretch(1);
    return entry;
}

} // namespace

// Rules

SupportPanel::Grouping SupportPanel::grouping(const QList<SupportMessage> &messages,
                                              qsizetype index)
{
    // The index has to be valid, since at() does not allow one out of range.
    const bool own = mine(messages.at(index));
    const bool changed = index > 0 && mine(messages.at(index - 1)) != own;
    // For staff, staff, customer, staff, the name shows on the first and the last, and the last
    // two get the padding of 8. The first message never gets any, as nothing precedes it.
    return Grouping{!own && (index == 0 || changed), changed ? kSideChange : 0};
}

std::optional<QString> SupportPanel::statusLine(const QList<SupportMessage> &messages, bool solved)
{
    // Solved comes first, so a solved thread ending in the customer's message does not promise an
    // answer.
    if (solved)
        return QStringLiteral(
            "Marked as solved. Write again any time and a new conversation starts.");
    // Testing for an empty list first is required, because constLast() needs an element.
    if (!messages.isEmpty() && mine(messages.constLast()))
        return QStringLiteral("Sent. The answer shows up here, and by email.");
    return std::nullopt;
}

std::optional<QString> SupportPanel::timeLabel(const QString &createdAt)
{
    const auto moment = Dates::parse(createdAt);
    if (!moment)
        return std::nullopt;
    // Both moments are turned into local dates, so today means the user's day: a message from
    // shortly before local midnight shows its date soon afterwards.
    if (moment->toLocalTime().date() == Clock::shared().now().toLocalTime().date())
        return Dates::timeOfDay(*moment);
    return Dates::longText(createdAt);
}

// The panel

SupportPanel::SupportPanel(SupportChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(&chat)
    , m_card(new QWidget(this))
    , m_scroll(new Animation(this))
{
    setObjectName(QStringLiteral("support.panel"));
    // The widget is larger than the card by the shadow's room, and the card is set in by the left
    // and top parts of it. The corner relies on the same values to find the card.
    setFixedSize(cardSize.grownBy(shadowRoom));
    m_card->setGeometry(QRect(QPoint(shadowRoom.left(), shadowRoom.top()), cardSize));

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new Hairline(m_card));

    auto *body = new QWidget(m_card);
    m_body = new QStackedLayout(body);
    m_spinner = new QWidget(body);
    auto *spinnerBox = new QVBoxLayout(m_spinner);
    spinnerBox->addWidget(new Spinner(Spinner::Size::Small, m_spinner), 0, Qt::AlignCenter);
    m_body->addWidget(m_spinner);
    m_thread = new QScrollArea(body);
    m_thread->setObjectName(QStringLiteral("support.thread"));
    m_thread->setFrameShape(QFrame::NoFrame);
    m_thread->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the thread's column follow the width of the view, so that messages align to its edges.
    m_thread->setWidgetResizable(true);
    m_thread->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_thread);
    m_welcome = buildWelcome();
    m_body->addWidget(m_welcome);
    m_unavailable = buildUnavailable();
    m_body->addWidget(m_unavailable);
    // The body takes all the height that the header and composer leave, so a growing field shrinks
    // the thread and not the card.
    column->addWidget(body, 1);

    m_lowerRule = new Hairline(m_card);
    column->addWidget(m_lowerRule);
    m_composer = buildComposer();
    column->addWidget(m_composer);

    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasing(QEasingCurve::OutCubic);
    connect(m_scroll, &Animation::valueChanged, this, [this](qreal progress) {
        QScrollBar *bar = m_thread->verticalScrollBar();
        // The end is read anew at each step, so a thread that grows during the scroll is still
        // followed to its end. From 100 with a maximum of 300, half the progress gives 200.
        bar->setValue(qRound(m_scrollFrom + (bar->maximum() - m_scrollFrom) * progress));
    });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the chat only while the focus is inside the panel; elsewhere in the window the
    // key keeps its meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_chat)
            m_chat->setOpen(false);
    });

    // These can change the page or the thread. The signals in the next loop touch the composer
    // alone, so typing does not go through the thread.
    for (const auto signal : {&SupportChat::messagesChanged, &SupportChat::loadingChanged,
                              &SupportChat::unavailableChanged, &SupportChat::ticketChanged})
        connect(&chat, signal, this, &SupportPanel::refresh);
    for (const auto signal : {&SupportChat::draftChanged, &SupportChat::sendingChanged,
                              &SupportChat::errorChanged, &SupportChat::noteChanged})
        connect(&chat, signal, this, &SupportPanel::refreshComposer);
    // Signals report changes only, so the state the chat already has is read once here.
    refresh();
    refreshComposer();
}

SupportPanel::~SupportPanel() = default;

QWidget *SupportPanel::buildHeader()
{
    auto *header = new QWidget(m_card);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kHeaderPadX, kHeaderPadY, kHeaderPadX, kHeaderPadY);
    row->setSpacing(kHeaderSpacing);

    auto *tile = new FaceButton(
        int(kTile),
        [](QPainter &painter, const QRectF &box, const FaceButton &) {
            Paint::fillRounded(painter, box, kTileRadius, Theme::blue());
            const QRectF mark(box.center() - QPointF(kTileMark / 2, kTileMark / 2),
                              QSizeF(kTileMark, kTileMark));
            VeltoMark::fill(painter, mark, Qt::white);
        },
        header);
    // The tile uses the button class just for its face: it lets the pointer through and takes no
    // focus.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setFocusPolicy(Qt::NoFocus);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(
        new TextView(QStringLiteral("Velto support"),
                     {Fonts::system(kTitleSize, Fonts::Weight::Semibold), Theme::text()}, header));
    titles->addWidget(new TextView(QStringLiteral("We read and answer every message."),
                                   {Fonts::system(kTaglineSize), Theme::text2()}, header));
    row->addLayout(titles, 1);

    const auto symbolFace = [](const QString &symbol, qreal size) {
        // Symbol and size are captured by value because the face is painted long after this
        // function has returned.
        return [symbol, size](QPainter &painter, const QRectF &box, const FaceButton &) {
            Icons::draw(painter, box, symbol, size, Theme::text2());
        };
    };
    m_menu = new FaceButton(kHeaderButton, symbolFace(QStringLiteral("ellipsis"), 13), header);
    m_menu->setObjectName(QStringLiteral("support.more"));
    m_menu->setToolTip(QStringLiteral("More"));
    auto *menu = new QMenu(m_menu);
    menu->addAction(QStringLiteral("New conversation"), this, &SupportPanel::newConversation);
    menu->addAction(QStringLiteral("Email us instead"), this, &SupportPanel::emailInstead);
    // The menu belongs to the button and is captured as a pointer, so it is built once and
    // reopened on each click.
    connect(m_menu, &QAbstractButton::clicked, this,
            [this, menu] { Menus::openUnder(menu, m_menu); });
    row->addWidget(m_menu, 0, Qt::AlignVCenter);

    m_close = new FaceButton(kHeaderButton, symbolFace(QStringLiteral("chevron.down"), 12), header);
    m_close->setObjectName(QStringLiteral("support.close"));
    m_close->setToolTip(QStringLiteral("Close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_chat)
            m_chat->setOpen(false);
    });
    row->addWidget(m_close, 0, Qt::AlignVCenter);
    return header;
}

QWidget *SupportPanel::buildWelcome()
{
    auto *welcome = new QWidget(m_card);
    welcome->setObjectName(QStringLiteral("support.welcome"));
    auto *column = new QVBoxLayout(welcome);
    column->setContentsMargins(kWelcomePad, kWelcomePad, kWelcomePad, kWelcomePad);
    column->setSpacing(kWelcomeSpacing);
    // The only stretch on this page stands above the greeting, so the contents sit at the bottom,
    // near the composer.
    column->addStretch(1);
    column->addWidget(new TextView(
        QStringLiteral("Hi, how can we help?"),
        TextStyle::block(Fonts::system(kHelloSize, Fonts::Weight::Semibold), Theme::text()),
        welcome));
    column->addWidget(new TextView(
        QStringLiteral("Ask anything, report something that is not working, or tell us "
                       "what is missing. We answer here, and you get the answer by "
                       "email too."),
        TextStyle::block(Fonts::system(kIntroSize), Theme::text2()), welcome));
    auto *chips = new QVBoxLayout;
    chips->setContentsMargins(0, kChipsAbove, 0, 0);
    chips->setSpacing(kChipSpacing);
    for (const QString &text : suggestions) {
        auto *chip = new Chip(text, welcome);
        // The text is copied into the handler, since the loop's reference ends with its pass.
        connect(chip, &QAbstractButton::clicked, this, [this, text] { chooseSuggestion(text); });
        m_chips.append(chip);
        chips->addWidget(chip, 0, Qt::AlignLeft);
    }
    column->addLayout(chips);
    return welcome;
}

QWidget *SupportPanel::buildMailFallback()
{
    // Shown once the mail program could not be opened: the address, to copy by hand.
    auto *box = new QWidget(m_card);
    box->setObjectName(QStringLiteral("support.mailFallback"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new TextView(QStringLiteral("No mail program opened on this computer. Write "
                                                  "to us at:"),
                                   TextStyle::block(Fonts::system(kErrorSize), Theme::text2()),
                                   box));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // A stock label, so the address can be selected and copied by hand.
    QLabel *address
        = plainLabel(SupportChat::supportEmail(),
                     Fonts::system(kClosedTextSize, Fonts::Weight::Medium), Theme::text(), box);
    address->setObjectName(QStringLiteral("support.mailAddress"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(address, 1);
    auto *copy
        = new GhostButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), Theme::text(), box);
    copy->setButtonStyle(PrecisionButtonStyle{.small = true});
    // With the box as context, the connection ends together with the box.
    connect(copy, &QAbstractButton::clicked, box,
            [] { QApplication::clipboard()->setText(SupportChat::supportEmail()); });
    row->addWidget(copy);
    column->addLayout(row);
    box->hide();
    // This function runs twice, for the composer and for the unavailable page, because a widget
    // can stand in one place only. The list lets refreshComposer() show or hide both together.
    m_mailFallbacks.append(box);
    return box;
}

QWidget *SupportPanel::buildUnavailable()
{
    auto *page = new QWidget(m_card);
    page->setObjectName(QStringLiteral("support.unavailable"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kUnavailablePad, kUnavailablePad, kUnavailablePad, kUnavailablePad);
    column->setSpacing(kUnavailableSpacing);
    // Together with the stretch at the end this centres the page, also when the mail fallback
    // appears and adds height.
    column->addStretch(1);
    column->addWidget(
        new SymbolView(QStringLiteral("envelope"), kEnvelopeSize, Theme::text2(), page), 0,
        Qt::AlignHCenter);
    auto *title = new TextView(
        QStringLiteral("Chat is not open yet"),
        {Fonts::system(kClosedTitleSize, Fonts::Weight::Semibold), Theme::text()}, page);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *text
        = new TextView(QStringLiteral("Write to us by email and one of us answers."),
                       TextStyle::block(Fonts::system(kClosedTextSize), Theme::text2()), page);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addSpacing(kEmailAbove);
    auto *email = new BlueButton(QStringLiteral("Email ") + SupportChat::supportEmail(), page);
    email->setObjectName(QStringLiteral("support.email"));
    connect(email, &QAbstractButton::clicked, this, &SupportPanel::emailInstead);
    column->addWidget(email, 0, Qt::AlignHCenter);
    column->addWidget(buildMailFallback());
    column->addStretch(1);
    return page;
}

QWidget *SupportPanel::buildComposer()
{
    auto *composer = new QWidget(m_card);
    composer->setObjectName(QStringLiteral("support.composer"));
    auto *column = new QVBoxLayout(composer);
    column->setContentsMargins(kComposerPad, kComposerPad, kComposerPad, kComposerPad);
    column->setSpacing(kComposerSpacing);
    column->addWidget(buildMailFallback());

    m_error = new Notice({.tone = Theme::red(), .size = kErrorSize}, composer);
    m_error->setObjectName(QStringLiteral("support.error"));
    column->addWidget(m_error);
    m_note = new TextView(QString(), TextStyle::block(Fonts::system(kErrorSize), Theme::text3()),
                          composer);
    m_note->setObjectName(QStringLiteral("support.note"));
    column->addWidget(m_note);

    auto *row = new QHBoxLayout;
    row->setSpacing(kComposerRowSpacing);
    auto *frame = new FocusFrame(kFieldRadius, Theme::line(), composer);
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(kFieldPadX, kFieldPadY, kFieldPadX, kFieldPadY);
    // The field grows from one line to six and scrolls beyond that.
    m_field = new ReplyField(ReplyField::Submit::plainReturn, kFieldMinLines, kFieldMaxLines,
                             kFieldSize, frame);
    m_field->setObjectName(QStringLiteral("support.field"));
    inside->addWidget(m_field);
    // Frame and button both align to the bottom, so the button stays beside the last line as the
    // field grows.
    row->addWidget(frame, 1, Qt::AlignBottom);

    m_send = new FaceButton(
        kSendSide,
        [this](QPainter &painter, const QRectF &box, const FaceButton &) {
            // The face reads the chat and not the button's enabled state: while a message is being
            // sent the button is disabled, yet it stays blue if the draft has text.
            const bool empty = !m_chat || blank(m_chat->draft());
            const bool sending = m_chat && m_chat->sending();
            painter.setPen(Qt::NoPen);
            painter.setBrush(empty ? Theme::selected() : Theme::blue());
            painter.drawEllipse(box);
            // The spinner takes the arrow's place, so the arrow is not drawn at all in this state.
            if (sending) {
                const qreal side = Spinner::diameterFor(Spinner::Size::Mini);
                Spinner::paint(
                    painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                    m_sendSpinner->step(), Qt::white);
                return;
            }
            Icons::draw(painter, box, QStringLiteral("arrow.up"), kSendSymbol,
                        empty ? Theme::text3() : QColor(Qt::white));
        },
        composer);
    m_send->setObjectName(QStringLiteral("support.send"));
    m_send->setToolTip(QStringLiteral("Send (Return)"));
    // The spinner turns on the button's face while a message is on its way.
    m_sendSpinner = new SpinnerClock(m_send);
    // A message may already be on its way when the panel is built, and no signal would tell of it.
    m_sendSpinner->setRunning(m_chat->sending());
    // The clock is the context object, so the handler cannot run after the clock is gone.
    connect(m_chat, &SupportChat::sendingChanged, m_sendSpinner,
            [this] { m_sendSpinner->setRunning(m_chat && m_chat->sending()); });
    row->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(row);

    column->addWidget(new TextView(QStringLiteral("Return sends, Shift+Return starts a new line."),
                                   {Fonts::system(kHintSize), Theme::text4()}, composer));

    connect(m_field, &ReplyField::textEdited, this, [this](const QString &text) {
        // Breaks the circle: setting the draft signals back through refreshComposer() to the
        // field, whose textEdited then brings the same text here again.
        if (m_chat && text != m_chat->draft())
            m_chat->setDraft(text);
    });
    connect(m_field, &ReplyField::focusChanged, frame, &FocusFrame::setFocused);
    connect(m_field, &ReplyField::submitted, this, &SupportPanel::send);
    connect(m_send, &QAbstractButton::clicked, this, &SupportPanel::send);
    return composer;
}

// Following the model

SupportPanel::Content SupportPanel::content() const
{
    if (!m_chat)
        return Content::welcome;
    // The order of these tests is the order of precedence: an unavailable chat hides even messages
    // that are there.
    if (m_chat->unavailable())
        return Content::unavailable;
    // The spinner shows only while there is nothing to read, so loading again leaves an existing
    // thread in view.
    if (m_chat->loading() && m_chat->messages().isEmpty())
        return Content::spinner;
    if (!m_chat->messages().isEmpty())
        return Content::thread;
    return Content::welcome;
}

void SupportPanel::refresh()
{
    if (!m_chat)
        return;
    switch (content()) {
    case Content::spinner:
        m_body->setCurrentWidget(m_spinner);
        break;
    case Content::thread:
        // Built before the page is turned, so an outdated thread does not show first.
        refreshThread();
        m_body->setCurrentWidget(m_thread);
        break;
    case Content::welcome:
        m_body->setCurrentWidget(m_welcome);
        break;
    case Content::unavailable:
        m_body->setCurrentWidget(m_unavailable);
        break;
    }
    // The unavailable page offers email alone, so the composer and the line above it go together.
    const bool composing = content() != Content::unavailable;
    m_lowerRule->setVisible(composing);
    m_composer->setVisible(composing);
    refreshHeader();
    // The placeholder depends on the messages and the solved state, which arrive through this
    // function's signals and not through the composer's.
    refreshComposer();
}

void SupportPanel::refreshHeader()
{
    // A menu offering a new conversation has a use only once there is one.
    m_menu->setVisible(m_chat && !m_chat->messages().isEmpty());
}

void SupportPanel::refreshThread()
{
    const QList<SupportMessage> &messages = m_chat->messages();
    const bool solved = m_chat->solved();
    const bool changed = messages != m_shownMessages;
    // The solved state is kept as a property of the column it was built for. Returning early when
    // nothing differs saves the reader's scroll position and selected text from a needless
    // rebuild.
    if (!changed && m_threadColumn && m_threadColumn->property("solved").toBool() == solved)
        return;
    m_shownMessages = messages;

    // Created without a parent; the scroll area takes it over further down.
    auto *column = new QWidget;
    column->setProperty("solved", solved);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(kThreadPad, kThreadPad, kThreadPad, kThreadPad);
    stack->setSpacing(kThreadSpacing);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Grouping group = grouping(messages, i);
        if (group.topPadding > 0)
            stack->addSpacing(group.topPadding);
        auto *entry = messageEntry(messages.at(i), group.showsName, column);
        // These properties are what entries() reads back later, so their names have to match
        // there.
        entry->setProperty("showsName", group.showsName);
        entry->setProperty("topPadding", group.topPadding);
        entry->setProperty("body", messages.at(i).body);
        entry->setObjectName(QStringLiteral("support.entry"));
        stack->addWidget(entry);
    }
    if (const auto status = statusLine(messages, solved)) {
        auto *line = new TextView(
            *status,
            TextStyle::block(Fonts::system(solved ? kSolvedSize : kSentSize), Theme::text3()),
            column);
        line->setObjectName(QStringLiteral("support.status"));
        line->setAlignment(solved ? Qt::AlignHCenter : Qt::AlignRight);
        line->setContentsMargins(0, solved ? kSolvedAbove : kSentAbove, 0, 0);
        stack->addWidget(line);
    }
    stack->addSpacing(1); // the end marker
    // Takes up spare height, so a short thread stays at the top and its messages are not spread
    // out.
    stack->addStretch(1);
    // The scroll area takes ownership of the column and deletes the one before, so m_threadColumn
    // has to be set to the new one below.
    m_thread->setWidget(column);
    // The scroll area gives its widget an opaque ground of the window's colour; the thread lies
    // on the card instead. Being opaque would also leave the column out of what the corner
    // redraws as its entrance ends, so the faded frames would stay on screen.
    column->setAutoFillBackground(false);
    m_threadColumn = column;

    const bool first = !m_threadShownOnce;
    m_threadShownOnce = true;
    // A change of the solved state alone rebuilds the thread without scrolling. The first thread
    // jumps to its end; later ones glide there.
    if (changed || first)
        scrollThreadToEnd(!first);
}

void SupportPanel::scrollThreadToEnd(bool animated)
{
    // After the new column has its height.
    QPointer<SupportPanel> self(this);
    QTimer::singleShot(0, this, [self, animated] {
        if (!self)
            return;
        QScrollBar *bar = self->m_thread->verticalScrollBar();
        // The jump needs no starting point, while the glide starts from where the reader is once
        // the new column is laid out.
        if (!animated) {
            bar->setValue(bar->maximum());
            return;
        }
        self->m_scrollFrom = bar->value();
        self->m_scroll->start(0, 1);
    });
}

void SupportPanel::refreshComposer()
{
    if (!m_chat)
        return;
    // When the draft came from the field itself the texts are equal and this does nothing, so the
    // caret stays put while typing.
    m_field->setText(m_chat->draft());
    // After a solved thread the next message starts a new conversation, so the field does not
    // speak of a reply.
    m_field->setPlaceholderText(m_chat->messages().isEmpty() || m_chat->solved()
                                    ? QStringLiteral("Write a message…")
                                    : QStringLiteral("Reply…"));
    const auto error = m_chat->error();
    m_error->setText(error.value_or(QString()));
    // An error displaces the note, so the two are not shown together.
    const auto note = error ? std::nullopt : m_chat->note();
    m_note->setVisible(note.has_value());
    m_note->setText(note.value_or(QString()));
    // Sending is blocked for a draft that counts as blank and while another message is on its way.
    m_send->setEnabled(!blank(m_chat->draft()) && !m_chat->sending());
    // The face also depends on the draft, and the enabled state may be unchanged, so a repaint is
    // asked for explicitly.
    m_send->update();
    for (QWidget *fallback : std::as_const(m_mailFallbacks))
        fallback->setVisible(m_mailFailed);
}

std::optional<QString> SupportPanel::shownError() const
{
    // isHidden() tells whether the notice itself was hidden, so the answer does not depend on the
    // panel being on screen.
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

std::optional<QString> SupportPanel::shownNote() const
{
    if (m_note->isHidden())
        return std::nullopt;
    return m_note->text();
}

std::optional<QString> SupportPanel::shownStatus() const
{
    // The last column remains while another page is in front, so its status counts only when the
    // thread is the current page.
    if (content() != Content::thread || !m_threadColumn)
        return std::nullopt;
    const auto *line = m_threadColumn->findChild<TextView *>(QStringLiteral("support.status"));
    // Some threads have no status line, for example an unsolved one that ends with a staff
    // message.
    if (!line)
        return std::nullopt;
    return line->text();
}

QList<SupportPanel::Entry> SupportPanel::entries() const
{
    QList<Entry> out;
    if (!m_threadColumn)
        return out;
    // Reads what refreshThread() stored on each entry, not what the labels display.
    for (const QWidget *entry :
         m_threadColumn->findChildren<QWidget *>(QStringLiteral("support.entry"))) {
        out.append({entry->property("showsName").toBool(), entry->property("topPadding").toInt(),
                    entry->property("body").toString()});
    }
    return out;
}

std::optional<QString> SupportPanel::shownMailFallback() const
{
    if (!m_mailFailed)
        return std::nullopt;
    return SupportChat::supportEmail();
}

// Actions

void SupportPanel::send()
{
    if (m_chat)
        (void)m_chat->send();
}

void SupportPanel::newConversation()
{
    if (!m_chat)
        return;
    m_chat->newConversation();
    // Leaves the user ready to type the first message of the new conversation.
    focusField();
}

void SupportPanel::emailInstead()
{
    if (!m_chat)
        return;
    // Stores the latest attempt, so a later success clears an earlier failure and hides the
    // address again.
    m_mailFailed = !m_chat->emailInstead();
    refreshComposer();
}

void SupportPanel::chooseSuggestion(const QString &text)
{
    if (!m_chat)
        return;
    // The text reaches the field through the chat's draft signal. It is not sent, so the user can
    // still edit it.
    m_chat->setDraft(text);
    focusField();
}

void SupportPanel::focusField()
{
    // On the unavailable page the composer is hidden, and focus must not go to a field that cannot
    // be seen.
    if (m_field->isVisible())
        m_field->setFocus(Qt::OtherFocusReason);
}

void SupportPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each panel starts without focus, then gives it to the composer.
    QPointer<SupportPanel> self(this);
    // Waits until the current event is done, so the focus is set on a panel that is fully shown.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->focusField();
    });
}

void SupportPanel::paintShadow(QPainter &painter, const QRectF &card)
{
    // Takes the card's rectangle as an argument because it is painted on another widget, in that
    // widget's coordinates.
    Shadow::paint(painter, card, cardRadius, QColor::fromRgbF(0, 0, 0, kShadowOpacity), kShadowBlur,
                  kShadowOffset);
}

void SupportPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's geometry is given in the panel's coordinates, so it can be painted here directly,
    // behind the card's children.
    const QRectF card = m_card->geometry();
    Paint::fillRounded(painter, card, cardRadius, Theme::card());
    Paint::innerBorder(painter, card, cardRadius, Theme::lineStrong());
}
