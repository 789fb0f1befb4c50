/*
 * Turns a list of chat messages into stacked rows inside a scroll area and paints them without a
 * widget per message. setThread stores the messages, invalidate gives unmeasured rows an estimated
 * height, restack sums the heights into m_tops, and measure later swaps an estimate for a real
 * text layout. Measuring runs inside measureKeepingPlace, which then restacks, updates the scroll
 * range and moves the scroll value so the reader's place holds. Rows near the view are measured at
 * once by measureVisible, the rest by idlePass. m_pinned tells whether the view sticks to the end,
 * and m_adjusting mutes scrollContentsBy while the code moves the bar itself. Painting and hit
 * testing pass over rows not yet measured.
 */
#include "ThreadView.h"

#include "Animation.h"
#include "Dates.h"
#include "Fonts.h"
#include "Hairline.h"
#include "Notice.h"
#include "Paint.h"
#include "Spinner.h"
#include "Text.h"
#include "Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

// The thread's column.
constexpr qreal kPadX = 24;
constexpr qreal kPadTop = 8;
constexpr qreal kPadBottom = 20;
// A thin strip under the last row or notice. endScroll puts its lower edge at the bottom of the
// view, which leaves kPadBottom just out of sight.
constexpr qreal kEndMarker = 4;
constexpr qreal kHeadAbove = 40; // the spinner and the empty text
constexpr qreal kErrorAbove = 12;
constexpr qreal kEmptySize = 13;

// One bubble row.
constexpr qreal kColumnShare = 0.76;
constexpr qreal kTextSize = 13;
// Added between the lines of one bubble, not after the last: measure and estimate must agree on
// this or the scroll bar drifts as rows are measured.
constexpr qreal kExtraLineSpacing = 3;
constexpr qreal kBubblePadX = 12;
constexpr qreal kBubblePadY = 8;
constexpr qreal kBubbleRadius = 10;
constexpr qreal kCaptionGap = 4;
constexpr qreal kCaptionSize = 11;
constexpr qreal kBelowWithTime = 10;
constexpr qreal kBelowWithoutTime = 4;
constexpr qreal kMineOutlineOpacity = 0.22;
// The user's own bubbles have a fixed deep blue of their own, outside the palette.
const QColor kMineFill(27, 37, 64);

// The day divider.
constexpr qreal kDividerAbove = 18;
constexpr qreal kDividerBelow = 12;
constexpr qreal kDividerSize = 11.5;
constexpr qreal kDividerGap = 12;

// Measuring: how far beyond the visible area bubbles are measured ahead of need, and how long
// one idle pass may take.
constexpr qreal kMeasureMargin = 400;
// Checked before each block, so a single long message can still take longer than this.
constexpr qint64 kIdleBudgetMs = 4;
constexpr int kScrollMs = 200;
constexpr int kScrollStep = 20;

const QString kYou = QStringLiteral("You");
const QString kSeparator = QStringLiteral(" \u00B7 ");

const QFont &textFont()
{
    // Built on first call rather than at program start, since a QFont needs the application object
    // to exist.
    static const QFont font = Fonts::system(kTextSize);
    return font;
}

const QFont &captionFont()
{
    static const QFont font = Fonts::system(kCaptionSize);
    return font;
}

const QFont &dividerFont()
{
    static const QFont font = Fonts::system(kDividerSize);
    return font;
}

// The thread's failure, or a note that a send went through after all, centred under the
// messages.
const Notice::Style &errorStyle()
{
    static const Notice::Style style{.tone = Theme::red(), .centred = true};
    return style;
}

const Notice::Style &noteStyle()
{
    static const Notice::Style style{
        .symbol = QStringLiteral("checkmark.circle.fill"), .tone = Theme::text3(), .centred = true};
    return style;
}

qreal textLineHeight()
{
    static const qreal height = QFontMetricsF(textFont()).height();
    return height;
}

std::optional<QDate> localDay(const ChatMessage &message)
{
    // The local calendar decides the day, so two messages minutes apart around local midnight fall
    // on different days.
    const auto moment = Dates::parse(message.at);
    if (!moment)
        return std::nullopt;
    return moment->toLocalTime().date();
}

// The layout's copy of a text: line breaks become the separator the layout breaks at, one
// character for one, so positions in the layout are positions in this copy.
QString layoutText(const QString &text)
{
    QString copy = text;
    // Pairs must collapse before single characters are replaced, or one Windows line break would
    // become two. "a\r\nb" has four characters and its copy three.
    copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : copy) {
        if (c == u'\n' || c == u'\r')
            c = QChar::LineSeparator;
    }
    return copy;
}

} // namespace

// The cached layout of one message. Nothing in it depends on where the row stands in the thread,
// so when rows above change height only m_tops has to be rebuilt.
struct ThreadView::Block
{
    bool measured = false;
    // The whole row: divider, bubble, caption and the gap below. Zero means neither estimated nor
    // measured yet, which is what invalidate looks for.
    qreal height = 0;
    std::optional<QString> divider;
    bool showTime = false;
    // Can be empty while showTime is set, when the message's time cannot be read.
    std::optional<QString> caption;
    std::shared_ptr<QTextLayout> layout;
    // The copy the layout was built from. Selection positions index into it, and it outlives the
    // layout when invalidate drops that.
    QString text;
    // The text alone, without the bubble's padding, in whole pixels.
    QSizeF textSize;
    bool mine = false;

    [[nodiscard]] qreal dividerHeight() const
    {
        return divider ? kDividerAbove + Paint::lineHeight(dividerFont()) + kDividerBelow : 0;
    }
};

ThreadView::ThreadView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_idle(new QTimer(this))
    , m_scrollAnimation(new Animation(this))
    , m_spinner(new SpinnerClock(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus by click lets the copy shortcut reach keyPressEvent after text has been selected.
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setAutoFillBackground(false);
    // Without tracking, mouseMoveEvent would arrive only with a button held, and the cursor would
    // not change over a bubble.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(kScrollStep);

    m_idle->setSingleShot(true);
    // A zero interval fires once pending events are handled, so input and painting get their turn
    // between two passes.
    m_idle->setInterval(0);
    connect(m_idle, &QTimer::timeout, this, &ThreadView::idlePass);

    m_scrollAnimation->setDuration(kScrollMs);
    m_scrollAnimation->setEasing(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &Animation::valueChanged, this, [this](qreal progress) {
        // The end moves while bubbles above it are measured; the motion follows it.
        setScroll(m_scrollFrom + (endScroll() - m_scrollFrom) * progress);
        if (progress >= 1)
            m_pinned = true;
    });
}

// Defined here because destroying m_blocks needs the complete Block, which the header only
// declares.
ThreadView::~ThreadView() = default;

// Rules

std::optional<QString> ThreadView::dayDivider(const ChatMessage *message,
                                              const ChatMessage *previous)
{
    if (!message)
        return std::nullopt;
    const auto moment = Dates::parse(message->at);
    if (!moment)
        return std::nullopt;
    const QString label = Dates::dayLabel(*moment);
    if (!previous)
        return label;
    const auto before = localDay(*previous);
    if (!before || *before != moment->toLocalTime().date())
        return label;
    return std::nullopt;
}

// A run ends at the last message, at a change of side, or where a day divider will stand. With
// three of the user's messages on Monday, Monday and Tuesday, the first has no time, the second
// does because the third gets a divider, and the third does because it is last.
bool ThreadView::showsTime(const QList<ChatMessage> &messages, qsizetype index)
{
    if (index + 1 >= messages.size())
        return true;
    const ChatMessage &next = messages.at(index + 1);
    if (next.mine != messages.at(index).mine)
        return true;
    return dayDivider(&next, &messages.at(index)).has_value();
}

std::optional<QString> ThreadView::caption(const ChatMessage &message, const QString &name)
{
    const auto moment = Dates::parse(message.at);
    if (!moment)
        return std::nullopt;
    return (message.mine ? kYou : Text::isolate(name)) + kSeparator + Dates::timeOfDay(*moment);
}

// Content

void ThreadView::setThread(const std::optional<QList<ChatMessage>> &thread)
{
    const bool loaded = thread.has_value();
    const QList<ChatMessage> messages = thread.value_or(QList<ChatMessage>());
    if (loaded == m_loaded && messages == m_messages)
        return;
    // Minus one marks a thread not loaded before, so a first load counts as a change even when it
    // brings no messages (0 against -1).
    const qsizetype before = m_loaded ? m_messages.size() : -1;
    const qsizetype oldCount = m_messages.size();
    qsizetype kept = 0;
    // Rows of the unchanged front part keep their layouts, so a message added to a long thread
    // costs little.
    while (kept < oldCount && kept < messages.size() && m_messages.at(kept) == messages.at(kept))
        ++kept;
    m_messages = messages;
    m_loaded = loaded;
    // The last message kept may lose its time now that another follows it.
    if (kept == oldCount && kept > 0)
        --kept;
    // Shrinking first and growing after makes the rows from kept on brand new, with height zero,
    // instead of reusing old ones. Going from 10 messages to 11 with the first 10 equal gives kept
    // 9, so rows 9 and 10 start afresh.
    m_blocks.resize(size_t(kept));
    m_blocks.resize(size_t(m_messages.size()));
    // Must come before any use of blockTop: it restacks, and until then m_tops still matches the
    // old number of rows.
    invalidate(kept);
    // Replaced rows start with an empty text, so positions selected in them would point at
    // nothing. The former last row is among them when a message is added.
    if (m_selBlock && *m_selBlock >= kept)
        clearSelection();
    syncSpinner();

    // True for any change in the number of messages, fewer included. Before the first show no
    // animation is needed, because showEvent goes to the end itself.
    const bool grew = m_loaded && messageCount() != before;
    if (!m_shownOnce || !grew) {
        measureVisible();
        viewport()->update();
        return;
    }
    // A new count scrolls to the newest message, from wherever the thread stood.
    m_scrollFrom = verticalScrollBar()->value();
    // While pinned, measureKeepingPlace would jump straight to the end and leave nothing to
    // animate. The animation sets the flag again when it arrives.
    m_pinned = false;
    // The newest rows are measured before the motion starts, a view's height and a margin of them,
    // so the place it heads for is already close to final.
    measureKeepingPlace([this] {
        for (qsizetype i = messageCount() - 1; i >= 0; --i) {
            measure(i);
            if (blockTop(messageCount()) - blockTop(i) > viewport()->height() + kMeasureMargin)
                break;
        }
    });
    m_scrollAnimation->start(0, 1);
    scheduleIdle();
    viewport()->update();
}

void ThreadView::setError(const std::optional<QString> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    // The line adds height below the rows without changing any of them, so a new scroll range is
    // enough and nothing is measured again.
    syncScrollBar();
    viewport()->update();
}

void ThreadView::setNote(const std::optional<QString> &note)
{
    if (note == m_note)
        return;
    m_note = note;
    syncScrollBar();
    viewport()->update();
}

void ThreadView::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The name is baked into the captions when a row is measured, so the rows have to be measured
    // again to show the new one.
    invalidate(0);
    measureVisible();
    viewport()->update();
}

// An error before the first load replaces the spinner with nothing, as the line below already
// speaks for the thread. Once loaded, an error no longer affects what stands above it.
ThreadView::Body ThreadView::body() const
{
    if (!m_loaded)
        return m_error ? Body::nothing : Body::spinner;
    return m_messages.isEmpty() ? Body::empty : Body::messages;
}

void ThreadView::syncSpinner()
{
    m_spinner->setRunning(body() == Body::spinner && isVisible());
}

// Geometry

qreal ThreadView::viewportWidth() const
{
    return viewport()->width();
}

// The widest a bubble may be, padding included. A view 500 wide gives 380, which leaves 356 for
// text.
qreal ThreadView::columnWidth() const
{
    return qFloor(viewportWidth() * kColumnShare);
}

// Room for what stands in place of messages. It is zero when there are messages, so the rows then
// start right at kPadTop.
qreal ThreadView::headHeight() const
{
    switch (body()) {
    case Body::spinner:
        return kHeadAbove + Spinner::diameterFor(Spinner::Size::Small);
    case Body::empty:
        return kHeadAbove + Paint::lineHeight(Fonts::system(kEmptySize));
    case Body::nothing:
    case Body::messages:
        break;
    }
    return 0;
}

// Must use the same style, width and gap as the end of paintEvent, or the notice would be cut off
// or leave a hole.
qreal ThreadView::errorHeight() const
{
    const auto &line = lineText();
    if (!line)
        return 0;
    return kErrorAbove
        + Notice::heightFor(*line, (m_error ? errorStyle() : noteStyle()),
                            viewportWidth() - 2 * kPadX);
}

qreal ThreadView::blocksTop() const
{
    return kPadTop + headHeight();
}

// An index equal to messageCount() is allowed and gives the bottom of the last row, thanks to the
// extra entry in m_tops.
qreal ThreadView::blockTop(qsizetype index) const
{
    return blocksTop() + m_tops[size_t(index)];
}

qreal ThreadView::contentHeight() const
{
    return blockTop(messageCount()) + errorHeight() + kEndMarker + kPadBottom;
}

// The scroll value that counts as the end, kPadBottom short of the bar's maximum. Content 1000
// high in a view of 600 ends at 980 - 600 = 380 while the bar goes on to 400. Content shorter than
// the view gives 0.
qreal ThreadView::endScroll() const
{
    const qreal markerBottom = contentHeight() - kPadBottom;
    return qBound<qreal>(0, markerBottom - viewport()->height(),
                         qMax<qreal>(0, contentHeight() - viewport()->height()));
}

// The bar holds whole numbers and endScroll may not, so one pixel of slack keeps rounding from
// unpinning the view. An end of 380.4 counts from 379 on.
bool ThreadView::isAtEnd() const
{
    return verticalScrollBar()->value() >= qFloor(endScroll()) - 1;
}

// Finds the last row that starts at or above y. With tops 0, 50 and 120 for two rows, an offset of
// 60 gives row 1; offsets before the first row or past the last are held to 0 and 1. An empty
// thread also gives 0, which is no valid row, so callers check messageCount() first.
qsizetype ThreadView::blockAt(qreal y) const
{
    const qreal offset = y - blocksTop();
    const auto found = std::upper_bound(m_tops.begin(), m_tops.end(), offset);
    const qsizetype index = qsizetype(found - m_tops.begin()) - 1;
    return qBound<qsizetype>(0, index, qMax<qsizetype>(0, messageCount() - 1));
}

// In content coordinates, before scrolling, and meaningful only for a measured row. In a view 500
// wide a text 100 wide makes a bubble of 124, at x 24 for the other side and at 500 - 24 - 124 =
// 352 for the user's own.
QRectF ThreadView::bubbleRect(qsizetype index) const
{
    const Block &block = m_blocks[size_t(index)];
    const qreal width = qMin(columnWidth(), block.textSize.width() + 2 * kBubblePadX);
    const qreal top = blockTop(index) + block.dividerHeight();
    const qreal x = block.mine ? viewportWidth() - kPadX - width : kPadX;
    return {x, top, width, block.textSize.height() + 2 * kBubblePadY};
}

QPointF ThreadView::textOrigin(qsizetype index) const
{
    const QRectF bubble = bubbleRect(index);
    return {bubble.left() + kBubblePadX, bubble.top() + kBubblePadY};
}

// Measuring

qreal ThreadView::estimate(qsizetype index) const
{
    const QString &text = m_messages.at(index).text;
    const qreal available = qMax<qreal>(40, columnWidth() - 2 * kBubblePadX);
    // About half an em per character: near enough to place the scroll bar until measured.
    const qreal perLine = qMax<qreal>(1, available / (kTextSize * 0.5));
    qsizetype lines = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            // One line for the run itself plus one for each full width it fills. With 356
            // available, about 54.8 characters fit, so a run of 120 counts as 1 + 2 = 3 lines.
            lines += 1 + qsizetype(run / perLine);
            run = 0;
        } else {
            ++run;
        }
    }
    lines += 1 + qsizetype(run / perLine);
    // Divider and caption are left out, as finding them would mean parsing dates for the entire
    // thread up front.
    return lines * textLineHeight() + (lines - 1) * kExtraLineSpacing + 2 * kBubblePadY
        + kBelowWithoutTime;
}

// Builds the row's layout and real height, and does nothing if that is done already, so callers
// may walk over the same rows again. It changes only this block: m_tops is stale until the next
// restack. The result also depends on the messages just before and after, through the divider and
// the time.
void ThreadView::measure(qsizetype index)
{
    Block &block = m_blocks[size_t(index)];
    if (block.measured)
        return;
    const ChatMessage &message = m_messages.at(index);
    block.mine = message.mine;
    block.divider = dayDivider(&message, index > 0 ? &m_messages.at(index - 1) : nullptr);
    block.showTime = showsTime(m_messages, index);
    block.caption = block.showTime ? caption(message, m_name) : std::nullopt;
    block.text = layoutText(message.text);

    auto layout = std::make_shared<QTextLayout>(block.text, textFont());
    QTextOption option;
    // Breaks inside a word when the word alone is wider than the bubble, such as a long link.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // The layout is drawn again at each paint of its row, so its shaped text is kept rather than
    // thrown away after endLayout.
    layout->setCacheEnabled(true);
    const qreal available = qMax<qreal>(1, columnWidth() - 2 * kBubblePadX);
    qreal y = 0;
    qreal widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(available);
        // Skips the first line, so three lines of 16 stand at 0, 19 and 38 and end at 54.
        if (y > 0)
            y += kExtraLineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    block.layout = std::move(layout);
    // The width actually used makes short messages narrow. The height never falls below one line,
    // so an empty text still has a visible bubble.
    block.textSize = QSizeF(qCeil(qMin(widest, available)), qCeil(qMax(y, textLineHeight())));

    qreal height = block.dividerHeight() + block.textSize.height() + 2 * kBubblePadY;
    if (block.caption)
        height += kCaptionGap + Paint::lineHeight(captionFont());
    // Follows showTime and not the caption: the last bubble of a run keeps the wider gap even when
    // its time cannot be read.
    height += block.showTime ? kBelowWithTime : kBelowWithoutTime;
    block.height = height;
    block.measured = true;
}

// Drops the layouts from this row on and makes sure all rows have some height, so m_tops can be
// rebuilt at once. Dropped rows are not painted until measured again, which is why callers go on
// to measure the visible ones.
void ThreadView::invalidate(qsizetype from)
{
    for (qsizetype i = 0; i < messageCount(); ++i) {
        Block &block = m_blocks[size_t(i)];
        if (i >= from) {
            block.measured = false;
            block.layout.reset();
        }
        // A block measured before keeps its last height as the estimate: closer than a guess.
        if (block.height <= 0)
            block.height = estimate(i);
    }
    restack();
    // The idle walk starts over from the newest message, since rows it had passed may need
    // measuring again.
    m_idleNext = messageCount() - 1;
    scheduleIdle();
}

// Rebuilds the running sum of heights. Heights 50 and 70 give 0, 50 and 120: one entry more than
// there are rows, the last being the total.
void ThreadView::restack()
{
    m_tops.resize(m_blocks.size() + 1);
    qreal y = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        m_tops[i] = y;
        y += m_blocks[i].height;
    }
    m_tops[m_blocks.size()] = y;
}

template <typename Run> void ThreadView::measureKeepingPlace(Run run)
{
    const qreal scroll = verticalScrollBar()->value();
    const bool pinned = m_pinned;
    // The row at the top edge of the view is the fixed point. Its place and height are noted
    // before run changes anything.
    const qsizetype anchor = messageCount() > 0 ? blockAt(scroll) : 0;
    const qreal anchorOffset = messageCount() > 0 ? scroll - blockTop(anchor) : scroll;
    const qreal anchorHeight = messageCount() > 0 ? m_blocks[size_t(anchor)].height : 0;

    run();
    restack();

    qreal target = scroll;
    if (pinned) {
        target = endScroll();
    } else if (messageCount() > 0) {
        // Within a block that changed height, keep the same share of it above the top.
        const qreal height = m_blocks[size_t(anchor)].height;
        // Say the view starts 40 into a row 80 high at 300. If measuring moves the row to 350 and
        // makes it 160 high, the offset becomes 80 and the view moves to 430, with the same half
        // of the row above the edge.
        const qreal offset = anchorHeight > 0 ? anchorOffset * height / anchorHeight : 0;
        target = blockTop(anchor) + offset;
    }
    // The range has to be updated before the value, because the bar clamps a value to the range it
    // has at that moment.
    syncScrollBar();
    setScroll(target);
    m_pinned = pinned;
}

// Measures what is in view and a margin around it right away, then leaves the rest to the idle
// passes. Call it after anything that invalidates rows or moves the view.
void ThreadView::measureVisible()
{
    // Without a width there is nothing to wrap to. resizeEvent comes back here once there is one.
    if (viewportWidth() <= 0) {
        syncScrollBar();
        return;
    }
    measureKeepingPlace([this] {
        if (messageCount() == 0)
            return;
        // Measured from the end upwards while the end is in view, else around the top.
        if (m_pinned) {
            const qreal reach = viewport()->height() + kMeasureMargin;
            for (qsizetype i = messageCount() - 1; i >= 0; --i) {
                measure(i);
                // The stop test below reads m_tops, so it must see the real height of the row just
                // measured and not its estimate.
                restack();
                if (blockTop(messageCount()) - blockTop(i) > reach)
                    break;
            }
            return;
        }
        const qreal top = verticalScrollBar()->value() - kMeasureMargin;
        const qreal bottom = verticalScrollBar()->value() + viewport()->height() + kMeasureMargin;
        for (qsizetype i = blockAt(top); i < messageCount() && blockTop(i) < bottom; ++i) {
            measure(i);
            // Moves the following rows to their real places before the loop decides whether the
            // next one is still within reach. Rows shorter than estimated bring more of them in.
            restack();
        }
    });
    scheduleIdle();
}

// Keeps the passes going only while some row is unmeasured, so the timer falls silent once the
// thread is done.
void ThreadView::scheduleIdle()
{
    if (measuredCount() < messageCount() && viewportWidth() > 0)
        m_idle->start();
}

// Measures from the newest message back to the oldest for a few milliseconds, then hands control
// back and books the next pass. Rows measured in the meantime cost next to nothing, as measure
// returns at once.
void ThreadView::idlePass()
{
    QElapsedTimer spent;
    spent.start();
    measureKeepingPlace([&] {
        while (m_idleNext >= 0 && spent.elapsed() < kIdleBudgetMs) {
            measure(m_idleNext);
            --m_idleNext;
        }
    });
    // Past the oldest row the walk starts again at the end. An empty thread gives -1, which keeps
    // the loop above from running.
    if (m_idleNext < 0)
        m_idleNext = messageCount() - 1;
    scheduleIdle();
    viewport()->update();
}

void ThreadView::measureAll()
{
    measureKeepingPlace([this] {
        for (qsizetype i = 0; i < messageCount(); ++i)
            measure(i);
    });
    viewport()->update();
}

qsizetype ThreadView::measuredCount() const
{
    return std::count_if(m_blocks.begin(), m_blocks.end(),
                         [](const Block &block) { return block.measured; });
}

// The index must be a valid row. Measuring may move the scroll value, so the bubble's place is
// worked out afterwards.
ThreadView::Shown ThreadView::shown(qsizetype index)
{
    measureKeepingPlace([&] { measure(index); });
    const Block &block = m_blocks[size_t(index)];
    return Shown{block.divider, block.showTime, block.caption,
                 bubbleRect(index).translated(0, -verticalScrollBar()->value())};
}

// Scrolling

void ThreadView::syncScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int maximum = qMax(0, qCeil(contentHeight() - viewport()->height()));
    // Changing the range can clamp the bar's value, which Qt reports through scrollContentsBy. The
    // flag stops that from being taken for the user's scrolling and from starting another round of
    // measuring.
    m_adjusting = true;
    bar->setPageStep(viewport()->height());
    bar->setRange(0, maximum);
    m_adjusting = false;
}

// Rounds to a whole pixel and leaves the limits to the bar. It neither changes m_pinned nor
// measures anything.
void ThreadView::setScroll(qreal value)
{
    m_adjusting = true;
    verticalScrollBar()->setValue(qRound(value));
    m_adjusting = false;
    viewport()->update();
}

void ThreadView::scrollToEnd(bool animated)
{
    if (animated) {
        m_scrollFrom = verticalScrollBar()->value();
        m_pinned = false;
        m_scrollAnimation->start(0, 1);
        return;
    }
    m_scrollAnimation->stop();
    // Set before measuring, so that measureVisible works upwards from the end instead of around
    // the old position.
    m_pinned = true;
    measureVisible();
    // Covers the case where measureVisible returned early for want of a width and did not move the
    // view.
    setScroll(endScroll());
}

// Runs for moves of the bar the code did not make itself. The distances are ignored because
// painting reads the bar's value. During an animation m_pinned is left alone, as the animation
// sets it on arrival.
void ThreadView::scrollContentsBy(int, int)
{
    if (m_adjusting)
        return;
    // The user moved the thread: it stays where they put it, measured around it.
    if (!m_scrollAnimation->isRunning())
        m_pinned = isAtEnd();
    measureVisible();
    viewport()->update();
}

void ThreadView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Wrapping depends on the width alone, so a change of height keeps the layouts. The starting
    // value of -1 makes the first resize count as a change.
    if (!qFuzzyCompare(viewportWidth(), m_measuredWidth)) {
        m_measuredWidth = viewportWidth();
        invalidate(0);
    }
    measureVisible();
}

void ThreadView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    syncSpinner();
    // Later shows return here, so a thread that was hidden comes back where the user left it.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    scrollToEnd(false);
}

// Stops the clock while nobody can see it; showEvent starts it again if the spinner is still due.
void ThreadView::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    m_spinner->setRunning(false);
}

// Painting

void ThreadView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scroll = verticalScrollBar()->value();
    // From here on everything is drawn in content coordinates, so the rectangle to repaint is
    // shifted the opposite way to match.
    painter.translate(0, -scroll);
    const QRectF visible = QRectF(event->rect()).translated(0, scroll);
    const qreal width = viewportWidth();
    const qreal contentLeft = kPadX;
    const qreal contentWidth = qMax<qreal>(0, width - 2 * kPadX);

    switch (body()) {
    case Body::spinner: {
        const qreal side = Spinner::diameterFor(Spinner::Size::Small);
        const QRectF box((width - side) / 2, kPadTop + kHeadAbove, side, side);
        Spinner::paint(painter, box, m_spinner->step(), Theme::text2());
        break;
    }
    case Body::empty:
        Paint::textLine(painter,
                        QRectF(contentLeft, kPadTop + kHeadAbove, contentWidth,
                               Paint::lineHeight(Fonts::system(kEmptySize))),
                        Fonts::system(kEmptySize), Theme::text3(),
                        QStringLiteral("No messages in this conversation yet."), Qt::AlignCenter);
        break;
    case Body::nothing:
    case Body::messages:
        break;
    }

    if (messageCount() > 0 && visible.bottom() > blocksTop()) {
        const QFontMetricsF dividerMetrics(dividerFont());
        const QFontMetricsF captionMetrics(captionFont());
        for (qsizetype i = blockAt(visible.top()); i < messageCount(); ++i) {
            if (blockTop(i) > visible.bottom())
                break;
            const Block &block = m_blocks[size_t(i)];
            // An unmeasured row leaves its estimated room blank; the divider and sizes it holds
            // may belong to an earlier width.
            if (!block.measured || !block.layout)
                continue;
            const qreal top = blockTop(i);
            if (block.divider) {
                const qreal lineTop = top + kDividerAbove;
                const qreal labelHeight = dividerMetrics.height();
                const qreal labelWidth = qCeil(dividerMetrics.horizontalAdvance(*block.divider));
                const qreal labelLeft = contentLeft + (contentWidth - labelWidth) / 2;
                // A whole pixel keeps the thin rule from being smeared over two rows by
                // antialiasing.
                const qreal ruleY = qRound(lineTop + labelHeight / 2);
                // With 452 of content and a label 60 wide, each rule is 196 - 12 = 184 long: from
                // 24 to 208, then the label from 220 to 280, then from 292 to 476. A label too
                // wide for the column leaves rules of zero length.
                const qreal ruleWidth
                    = qMax<qreal>(0, (contentWidth - labelWidth) / 2 - kDividerGap);
                Hairline::paint(painter, QRectF(contentLeft, ruleY, ruleWidth, 1));
                Hairline::paint(painter,
                                QRectF(labelLeft + labelWidth + kDividerGap, ruleY, ruleWidth, 1));
                Paint::textLine(painter, QRectF(labelLeft, lineTop, labelWidth, labelHeight),
                                dividerFont(), Theme::text3(), *block.divider, Qt::AlignCenter);
            }
            const QRectF bubble = bubbleRect(i);
            if (block.mine) {
                Paint::fillRounded(painter, bubble, kBubbleRadius, kMineFill);
                Paint::innerBorder(painter, bubble, kBubbleRadius,
                                   Theme::withOpacity(Theme::blue(), kMineOutlineOpacity));
            } else {
                Paint::fillRounded(painter, bubble, kBubbleRadius, Theme::card());
                Paint::innerBorder(painter, bubble, kBubbleRadius, Theme::line());
            }
            QList<QTextLayout::FormatRange> selections;
            if (m_selBlock == i && m_selAnchor != m_selCursor) {
                QTextLayout::FormatRange range;
                // Dragging backwards puts the cursor before the anchor, and a format range needs
                // its start first and a positive length.
                range.start = qMin(m_selAnchor, m_selCursor);
                range.length = qAbs(m_selCursor - m_selAnchor);
                range.format.setBackground(Theme::blueLine());
                range.format.setForeground(Theme::text());
                selections.append(range);
            }
            painter.setPen(Theme::text());
            block.layout->draw(&painter, textOrigin(i), selections);
            if (block.caption) {
                const qreal captionTop = bubble.bottom() + kCaptionGap;
                const qreal captionWidth = Fonts::tabularWidth(captionFont(), *block.caption);
                const qreal x = block.mine ? width - kPadX - captionWidth : kPadX;
                painter.setPen(Theme::text3());
                Fonts::drawTabular(painter, QPointF(x, captionTop + captionMetrics.ascent()),
                                   captionFont(), *block.caption);
            }
        }
    }

    // Stands below the last row, or right below the spinner or empty text when there are no rows.
    if (const auto &line = lineText()) {
        const qreal top = blockTop(messageCount()) + kErrorAbove;
        Notice::paint(
            painter,
            QRectF(contentLeft, top, contentWidth,
                   Notice::heightFor(*line, (m_error ? errorStyle() : noteStyle()), contentWidth)),
            *line, (m_error ? errorStyle() : noteStyle()));
    }
}

// Selecting and copying

std::optional<qsizetype> ThreadView::bubbleAt(QPointF point) const
{
    if (messageCount() == 0)
        return std::nullopt;
    const QPointF content = point + QPointF(0, verticalScrollBar()->value());
    const qsizetype index = blockAt(content.y());
    // Only the bubble itself counts, so a point on the divider, the caption or beside the bubble
    // finds nothing.
    if (!m_blocks[size_t(index)].measured || !bubbleRect(index).contains(content))
        return std::nullopt;
    return index;
}

// Turns a point in the viewport into a position in the row's text. The point may lie outside the
// bubble, as it does in a drag: above the text gives 0 and below it the end.
int ThreadView::textPosition(qsizetype index, QPointF point) const
{
    const Block &block = m_blocks[size_t(index)];
    if (!block.layout || block.layout->lineCount() == 0)
        return 0;
    const QPointF local = point + QPointF(0, verticalScrollBar()->value()) - textOrigin(index);
    if (local.y() < 0)
        return 0;
    for (int n = 0; n < block.layout->lineCount(); ++n) {
        const QTextLine line = block.layout->lineAt(n);
        if (local.y() < line.y() + line.height() + kExtraLineSpacing)
            return line.xToCursor(local.x());
    }
    return int(block.text.size());
}

QString ThreadView::blockText(qsizetype index, int from, int to) const
{
    QString text = m_blocks[size_t(index)].text.mid(from, to - from);
    // Puts ordinary line breaks back for the clipboard. A message that came with "\r\n" is copied
    // with "\n".
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString ThreadView::selectedText() const
{
    if (!m_selBlock || m_selAnchor == m_selCursor)
        return {};
    return blockText(*m_selBlock, qMin(m_selAnchor, m_selCursor), qMax(m_selAnchor, m_selCursor));
}

void ThreadView::clearSelection()
{
    if (!m_selBlock)
        return;
    m_selBlock.reset();
    m_selAnchor = m_selCursor = 0;
    viewport()->update();
}

void ThreadView::copySelection()
{
    const QString text = selectedText();
    // With nothing selected, the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void ThreadView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const auto index = bubbleAt(event->position());
    if (!index) {
        clearSelection();
        return;
    }
    m_selBlock = *index;
    // Both ends start together, so a plain click marks the row but selects nothing until the
    // pointer moves.
    m_selAnchor = m_selCursor = textPosition(*index, event->position());
    m_selecting = true;
    viewport()->update();
}

void ThreadView::mouseMoveEvent(QMouseEvent *event)
{
    // Both are checked because setThread can clear the selection in the middle of a drag.
    if (m_selecting && m_selBlock) {
        m_selCursor = textPosition(*m_selBlock, event->position());
        viewport()->update();
        return;
    }
    viewport()->setCursor(bubbleAt(event->position()) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void ThreadView::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ThreadView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const auto index = bubbleAt(event->position());
    if (!index)
        return;
    m_selBlock = *index;
    m_selAnchor = 0;
    m_selCursor = int(m_blocks[size_t(*index)].text.size());
    // Ends the drag state, so moving the pointer before the second release does not cut the
    // selected message short.
    m_selecting = false;
    viewport()->update();
}

void ThreadView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ThreadView::contextMenuEvent(QContextMenuEvent *event)
{
    const auto index = bubbleAt(event->pos());
    if (!index)
        return;
    // Without a selection in this bubble, Copy takes the whole message.
    if (m_selBlock != index || m_selAnchor == m_selCursor) {
        m_selBlock = *index;
        m_selAnchor = 0;
        m_selCursor = int(m_blocks[size_t(*index)].text.size());
        viewport()->update();
    }
    QMenu menu(this);
    // Copies whatever is selected when the entry is chosen, which is why the selection is set
    // before the menu opens.
    menu.addAction(QStringLiteral("Copy"), this, &ThreadView::copySelection);
    menu.exec(event->globalPos());
}
