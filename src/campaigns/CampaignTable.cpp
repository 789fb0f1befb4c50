/*
 * Paints the campaign list as a single widget whose rows are entries in m_rows, not child widgets.
 * setCampaigns() builds the rows, working out subtitle and rates once, and painting, hit testing
 * and accessibility share the geometry of headerHeight(), rowHeight() and columns(). A row's
 * steady content is kept as a picture, while its highlight and status are drawn on each paint.
 * Clicks, keys and accessibility presses end in openRequested; pausing, resuming and duplicating
 * go from the row's menu to the store. Row indexes hold only until the next setCampaigns(), which
 * carries the current row over by campaign id.
 */
#include "CampaignTable.h"

#include "Accessibility.h"
#include "CampaignStatus.h"
#include "Dates.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Hairline.h"
#include "KeyboardFocus.h"
#include "KeyboardList.h"
#include "OrvaneStore.h"
#include "Paint.h"
#include "Rates.h"
#include "SequenceIcons.h"
#include "Sparkline.h"
#include "Spinner.h"
#include "Theme.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QtMath>

namespace {

constexpr qreal kHeaderSize = 12;
constexpr qreal kHeaderBelow = 8;
constexpr qreal kRowSize = 13;
constexpr qreal kSubtitleSize = 11.5;
constexpr qreal kNameGap = 2;
constexpr qreal kRowPadding = 11;
constexpr qreal kEmptySize = 13;
constexpr qreal kEmptyPadding = 12;
constexpr qreal kMinimumNameWidth = 120;
const QString kEnDash = QStringLiteral("–");
constexpr int kPictureBudget = 16 * 1024; // KiB of row pictures kept
constexpr qreal kRingInset = 3; // the ring stays inside its row, clear of the next
constexpr qreal kRingRadius = 6;

QFont headerFont()
{
    return Fonts::system(kHeaderSize, Fonts::Weight::Medium);
}

QFont rowFont()
{
    return Fonts::system(kRowSize);
}

QFont nameFont()
{
    return Fonts::system(kRowSize, Fonts::Weight::Medium);
}

QFont subtitleFont()
{
    return Fonts::system(kSubtitleSize);
}

// Everything but the name column, which takes what is left. Seven columns have six gaps between
// them, so a new column needs its width and one more gap here as well as a place in columns().
qreal fixedWidths(bool header)
{
    return CampaignTable::statusWidth + CampaignTable::peopleWidth + CampaignTable::acceptanceWidth
        + CampaignTable::repliesWidth + CampaignTable::activityWidth
        + (header ? CampaignTable::activityPadding : 0) + CampaignTable::sequenceWidth
        + 6 * CampaignTable::cellSpacing;
}

// Digits at one width each, ending at the cell's right edge.
void trailingFigure(QPainter &painter, const QRectF &cell, const QString &text, const QColor &color)
{
    // The start is worked back from the measured width, so measuring and drawing must use the same
    // font for the figure to end at the edge.
    const QFont font = rowFont();
    painter.setPen(color);
    const qreal width = Fonts::tabularWidth(font, text);
    Fonts::drawTabular(
        painter,
        QPointF(cell.right() - width, Paint::centredBaseline(font, cell.top(), cell.height())),
        font, text);
}

} // namespace

CampaignTable::CampaignTable(OrvaneStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(&store)
    , m_spinner(new SpinnerClock(this))
{
    // The limit is in KiB because rowPicture() gives each picture's cost in KiB. Past it, the
    // cache drops the pictures used longest ago.
    m_pictures.setMaxCost(kPictureBudget);
    // A list of its campaigns, each row spoken as it reads.
    Accessibility::describe(this,
                            {.role = QAccessible::List,
                             .name = [] { return QStringLiteral("Campaigns"); },
                             .parts =
                                 [this] {
                                     // Parts are added in row order, so a part's index is its row
                                     // index. pressPart and the focus notice in setCurrentRow()
                                     // both count on that.
                                     QList<Accessibility::Part> parts;
                                     for (int i = 0; i < int(m_rows.size()); ++i) {
                                         Accessibility::Part part;
                                         part.role = QAccessible::ListItem;
                                         part.name = spokenRow(i);
                                         part.rect = rowRect(i).toAlignedRect();
                                         part.selected = i == currentRow();
                                         part.current = part.selected;
                                         parts.append(part);
                                     }
                                     return parts;
                                 },
                             .pressPart =
                                 [this](int index) {
                                     // An index past the end, such as one kept from a longer list,
                                     // is dropped here.
                                     if (index < int(m_rows.size()))
                                         Q_EMIT openRequested(m_rows.at(index).campaign.id);
                                 }});
    setObjectName(QStringLiteral("campaigns.table"));
    // Tab can bring focus here but a click does not, so using the mouse leaves the current row
    // alone.
    setFocusPolicy(Qt::TabFocus);
    // Without tracking, move events come only while a button is held and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The widget is as tall as its content and does no scrolling itself; a scroll area around it
    // does that. The height has to be set again whenever the number of rows changes.
    setFixedHeight(qCeil(totalHeight()));
    connect(&store, &OrvaneStore::busyCampaignsChanged, this, &CampaignTable::busyChanged);
}

CampaignTable::~CampaignTable() = default;

void CampaignTable::setCampaigns(const QList<Campaign> &campaigns)
{
    // The keys stay on the same campaign when the list moves under them.
    const QString currentID
        = m_current >= 0 && m_current < m_rows.size() ? m_rows[m_current].campaign.id : QString();
    // The old rows are gone after this, which is why currentID was copied out first.
    m_rows = rows(campaigns);
    // The hover belongs to a position under the pointer, not to a campaign, so it keeps its index
    // unless the list became too short.
    if (m_hovered >= m_rows.size())
        m_hovered = -1;
    if (m_current >= 0) {
        int found = -1;
        for (int i = 0; i < m_rows.size() && found < 0; ++i) {
            if (m_rows[i].campaign.id == currentID)
                found = i;
        }
        // If the campaign has gone, the keys stay near the same place: row 4 with three rows left
        // becomes row 2, and an empty list gives -1.
        m_current = found >= 0 ? found : qMin(m_current, int(m_rows.size()) - 1);
        ringCurrent();
    }
    // A press made on the old list is forgotten; otherwise its release could open whichever
    // campaign has moved to that index.
    m_pressed = -1;
    setFixedHeight(qCeil(totalHeight()));
    // The new rows may include busy campaigns, or no longer include any, so the spinner clock is
    // decided again.
    busyChanged();
    update();
}

// Works out once what painting and speech would otherwise derive each time. rowPicture() also
// compares whole rows to tell whether a picture is still good.
CampaignTable::Row CampaignTable::row(const Campaign &campaign)
{
    Row row;
    row.campaign = campaign;
    row.subtitle = subtitle(campaign);
    const Campaign::Counts &c = campaign.counts;
    row.acceptance = Rates::rate(c.accepted, c.invited);
    // A missing reply rate becomes 0 and reads "0%", while a missing acceptance rate stays empty
    // and reads as a dash.
    row.replyRate = Rates::rate(c.replied, c.messaged).value_or(0);
    row.steps = campaign.currentSteps();
    return row;
}

QList<CampaignTable::Row> CampaignTable::rows(const QList<Campaign> &campaigns)
{
    QList<Row> out;
    out.reserve(campaigns.size());
    for (const Campaign &campaign : campaigns)
        out.append(row(campaign));
    return out;
}

QString CampaignTable::subtitle(const Campaign &campaign)
{
    QString edited = Dates::shortText(campaign.updatedAt);
    // The date stands in the middle of the sentence here, so its capital is taken off. Four steps
    // with a pending draft give "4 steps · edited yesterday · unpublished changes".
    if (edited == u"Yesterday")
        edited = QStringLiteral("yesterday");
    QString text = QString::number(campaign.currentSteps().size())
        + QStringLiteral(" steps · edited ") + edited;
    if (campaign.draftSteps)
        text += QStringLiteral(" · unpublished changes");
    return text;
}

QString CampaignTable::acceptanceText(const Row &row)
{
    // An acceptance of zero is a real figure and reads "0%"; only a missing rate gives the dash.
    return row.acceptance ? QString::number(*row.acceptance) + u'%' : kEnDash;
}

std::pair<QString, QString> CampaignTable::repliesText(const Row &row)
{
    // Two pieces because they are painted in different colours, with the separator in the second:
    // a rate of 12 and 3 replies give "12%" and " · 3".
    return {QString::number(row.replyRate) + u'%',
            QStringLiteral(" · ") + QString::number(row.campaign.counts.replied)};
}

QColor CampaignTable::sparklineColor(const Campaign &campaign)
{
    return campaign.status == u"active" ? Theme::text2() : Theme::series2();
}

qreal CampaignTable::headerHeight()
{
    return qCeil(Paint::lineHeight(headerFont())) + kHeaderBelow;
}

// Rounded up to a whole number, like the header's height, so every row starts on a whole logical
// pixel.
qreal CampaignTable::rowHeight()
{
    return qCeil(kRowPadding * 2 + Paint::lineHeight(nameFont()) + kNameGap
                 + Paint::lineHeight(subtitleFont()));
}

qreal CampaignTable::totalHeight() const
{
    // An empty table keeps room for one line of text with padding above and below. paintEvent()
    // places that line with the same sizes.
    if (m_rows.isEmpty())
        return headerHeight() + kEmptyPadding * 2
            + qCeil(Paint::lineHeight(Fonts::system(kEmptySize)));
    return headerHeight() + rowHeight() * m_rows.size();
}

CampaignTable::Columns CampaignTable::columns(bool header) const
{
    Columns c{};
    c.activityWidth = activityWidth + (header ? activityPadding : 0);
    // The name column absorbs changes of width and stops at zero when the widget is narrower than
    // the fixed columns.
    c.nameWidth = qMax<qreal>(0, tableWidth() - fixedWidths(header));
    qreal x = 0;
    // Gives a column's left edge and moves x past the column and its gap. With a name 200 wide,
    // the name starts at 0 and the status at 200 + cellSpacing. The calls below must therefore run
    // in the columns' order from left to right.
    const auto next = [&x](qreal cellWidth) {
        const qreal left = x;
        x += cellWidth + cellSpacing;
        return left;
    };
    c.name = next(c.nameWidth);
    c.status = next(statusWidth);
    c.people = next(peopleWidth);
    c.acceptance = next(acceptanceWidth);
    c.replies = next(repliesWidth);
    c.activity = next(c.activityWidth);
    c.sequence = next(sequenceWidth);
    return c;
}

qreal CampaignTable::tableWidth() const
{
    // The room at the right edge is left out of hit testing, highlights and hairlines; only row
    // content may spill into it.
    return qMax<qreal>(0, width() - overflowRoom);
}

QRectF CampaignTable::rowRect(int index) const
{
    return QRectF(0, headerHeight() + rowHeight() * index, tableWidth(), rowHeight());
}

int CampaignTable::rowAt(QPointF point) const
{
    // The header has to be ruled out before the division: int() cuts towards zero, so a point just
    // above the first row would count as row 0.
    if (point.x() < 0 || point.x() >= tableWidth() || point.y() < headerHeight())
        return -1;
    // With a header of 24 and rows of 50, y = 130 gives 106 / 50, which is row 2. The space below
    // the last row gives -1.
    const int index = int((point.y() - headerHeight()) / rowHeight());
    return index < m_rows.size() ? index : -1;
}

bool CampaignTable::isBusy(int index) const
{
    // Takes any index, -1 included, and answers false for one outside the list or once the store
    // is gone.
    return m_store && index >= 0 && index < m_rows.size()
        && m_store->busyCampaigns().contains(m_rows[index].campaign.id);
}

QMenu *CampaignTable::menuFor(int index, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // An index outside the list still gives a menu, with no actions in it, so the caller need not
    // test for null.
    if (index < 0 || index >= m_rows.size())
        return menu;
    // The actions hold copies and guarded pointers, not the index: the rows can be replaced, or
    // the store destroyed, while the menu is open.
    const Campaign campaign = m_rows[index].campaign;
    const QString id = campaign.id;
    QPointer<OrvaneStore> store = m_store;
    QPointer<CampaignTable> self(this);
    menu->addAction(QStringLiteral("Open"), this, [self, id] {
        if (self)
            Q_EMIT self->openRequested(id);
    });
    // A draft gets neither action. Any other status except active offers Resume, in line with
    // CampaignStatus reading it as Paused.
    if (campaign.status != u"draft") {
        const bool active = campaign.status == u"active";
        QAction *run = menu->addAction(active ? QStringLiteral("Pause") : QStringLiteral("Resume"),
                                       this, [store, campaign, active] {
                                           if (store)
                                               store->setRunning(campaign, !active);
                                       });
        // A second start or pause while one is under way would race the first.
        run->setEnabled(!isBusy(index));
    }
    menu->addAction(QStringLiteral("Duplicate"), this, [store, campaign] {
        if (store)
            store->duplicateReporting(campaign);
    });
    return menu;
}

QSize CampaignTable::sizeHint() const
{
    // The preferred width gives the name column 360, three times the 120 that minimumSizeHint()
    // insists on.
    return {qCeil(fixedWidths(true) + kMinimumNameWidth * 3 + overflowRoom), qCeil(totalHeight())};
}

QSize CampaignTable::minimumSizeHint() const
{
    return {qCeil(fixedWidths(true) + kMinimumNameWidth + overflowRoom), qCeil(totalHeight())};
}

void CampaignTable::busyChanged()
{
    // The clock is needed only while at least one row shows a spinner, so the search ends at the
    // first busy row and the clock stops when there is none.
    bool any = false;
    for (int i = 0; i < m_rows.size() && !any; ++i)
        any = isBusy(i);
    m_spinner->setRunning(any);
    update();
}

void CampaignTable::setHovered(int index)
{
    // Moves within one row arrive constantly; returning here spares a repaint for each.
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

void CampaignTable::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect exposed = event->rect();
    if (exposed.top() < headerHeight())
        paintHeader(painter);
    if (m_rows.isEmpty()) {
        const QFont font = Fonts::system(kEmptySize);
        Paint::textLine(
            painter,
            QRectF(0, headerHeight() + kEmptyPadding, tableWidth(), Paint::lineHeight(font)), font,
            Theme::text3(), QStringLiteral("Nothing here."));
        return;
    }
    // Only rows touching the exposed area are painted. With a header of 24 and rows of 50, an area
    // from y = 100 to 199 gives rows 1 to 3. qMax and the row count keep the range inside the list
    // when the area reaches beyond it.
    const int first = qMax(0, int((exposed.top() - headerHeight()) / rowHeight()));
    const int last
        = qMin(int(m_rows.size()) - 1, int((exposed.bottom() - headerHeight()) / rowHeight()));
    for (int i = first; i <= last; ++i)
        paintRow(painter, i);
}

void CampaignTable::paintHeader(QPainter &painter) const
{
    const Columns c = columns(true);
    const QFont font = headerFont();
    const qreal height = Paint::lineHeight(font);
    const auto title = [&](qreal left, qreal cellWidth, const QString &text, bool trailing) {
        Paint::textLine(painter, QRectF(left, 0, cellWidth, height), font, Theme::text3(), text,
                        (trailing ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    };
    title(c.name, c.nameWidth, QStringLiteral("Campaign"), false);
    title(c.status, statusWidth, QStringLiteral("Status"), false);
    title(c.people, peopleWidth, QStringLiteral("People"), true);
    title(c.acceptance, acceptanceWidth, QStringLiteral("Accepted"), true);
    title(c.replies, repliesWidth, QStringLiteral("Replied"), true);
    // The title sits after the column's padding, where the sparkline starts.
    title(c.activity + activityPadding, activityWidth, QStringLiteral("Last 14 days"), false);
    title(c.sequence, sequenceWidth, QStringLiteral("Sequence"), false);
    // The line takes the header's last pixel, directly above the first row.
    Hairline::paint(painter, QRectF(0, headerHeight() - 1, tableWidth(), 1));
}

// The reference points into the cache or at m_uncached, and the next call may replace either, so
// use it before asking for another row.
const QPixmap &CampaignTable::rowPicture(int index) const
{
    const qreal ratio = devicePixelRatioF();
    // A picture fits one scale and one width. When either changes, the whole cache is dropped, not
    // just the row asked for.
    if (ratio != m_picturesRatio || tableWidth() != m_picturesWidth) {
        m_pictures.clear();
        m_picturesRatio = ratio;
        m_picturesWidth = tableWidth();
    }
    const Row &row = m_rows[index];
    // Pictures are kept by campaign id, so a campaign that only moved keeps its picture. Comparing
    // the row catches changed data, which is why setCampaigns() need not clear the cache.
    if (const Picture *held = m_pictures.object(row.campaign.id); held && held->row == row)
        return held->pixmap;
    // The count after the sequence may run into the overflow room.
    QPixmap pixmap(QSize(qCeil(width() * ratio), qCeil(rowHeight() * ratio)));
    // The pixmap is sized in device pixels; setting the ratio lets the painting below use the
    // widget's logical coordinates.
    pixmap.setDevicePixelRatio(ratio);
    // The background stays clear so that the highlight paintRow() fills first shows through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintRowContent(painter, index, QRectF(0, 0, tableWidth(), rowHeight()));
    // The painter must let go of the pixmap before it is copied into the cache.
    painter.end();
    // Four bytes a pixel, in KiB. A row of 800 by 50 at ratio 2 is 1600 by 100 pixels and costs
    // 625, so the budget holds 26 such rows. The 64-bit product avoids overflow, and the cost is
    // at least 1 so that no picture counts as free.
    const int cost = qMax(1, int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
    auto *picture = new Picture{row, pixmap};
    // The cache owns the picture from this call on and deletes it at once if it refuses it. The
    // pointer may be used only on success; the local pixmap serves otherwise.
    if (m_pictures.insert(row.campaign.id, picture, cost))
        return picture->pixmap;
    // Larger than the whole budget (a huge screen): drawn, but not kept.
    m_uncached = pixmap;
    return m_uncached;
}

// What is drawn here ends up in a kept picture, so it may depend only on the row's data, the width
// and the scale. Anything that changes otherwise, such as hover or busy marks, belongs in
// paintRow().
void CampaignTable::paintRowContent(QPainter &painter, int index, const QRectF &box) const
{
    const Row &row = m_rows[index];
    const Campaign &campaign = row.campaign;
    const Columns c = columns(false);
    const QRectF inner = box.adjusted(0, kRowPadding, 0, -kRowPadding);
    const auto cell = [&](qreal left, qreal cellWidth) {
        return QRectF(left, inner.top(), cellWidth, inner.height());
    };

    // Name and subtitle.
    const qreal nameHeight = Paint::lineHeight(nameFont());
    Paint::textLine(painter, QRectF(c.name, inner.top(), c.nameWidth, nameHeight), nameFont(),
                    Theme::text(), campaign.name);
    Paint::textLine(painter,
                    QRectF(c.name, inner.top() + nameHeight + kNameGap, c.nameWidth,
                           Paint::lineHeight(subtitleFont())),
                    subtitleFont(), Theme::text3(), row.subtitle);

    trailingFigure(painter, cell(c.people, peopleWidth), QString::number(campaign.counts.total),
                   Theme::text());
    trailingFigure(painter, cell(c.acceptance, acceptanceWidth), acceptanceText(row),
                   row.acceptance ? Theme::text() : Theme::text3());

    // The rate, then the reply count in the faint colour, ending at the cell's edge.
    const auto [rate, count] = repliesText(row);
    const QRectF replies = cell(c.replies, repliesWidth);
    const qreal countWidth = Fonts::tabularWidth(rowFont(), count);
    trailingFigure(painter, replies, count, Theme::text3());
    // The cell is shortened by the count's width: if it ends at 500 and the count is 30 wide, the
    // rate ends at 470, where the count begins.
    trailingFigure(painter, replies.adjusted(0, 0, -countWidth, 0), rate, Theme::text());

    const QRectF activity = cell(c.activity, c.activityWidth);
    Sparkline::paint(painter,
                     QRectF(QPointF(activity.left() + activityPadding,
                                    activity.center().y() - sparklineSize.height() / 2),
                            sparklineSize),
                     campaign.activity.value_or(QList<qint64>()), sparklineColor(campaign));

    SequenceIcons::paint(painter, cell(c.sequence, sequenceWidth), row.steps);
    Hairline::paint(painter, QRectF(0, box.bottom() - 1, box.width(), 1));
}

void CampaignTable::paintRow(QPainter &painter, int index) const
{
    const QRectF box = rowRect(index);
    // Filled before the picture, which would otherwise be covered. The keyboard's row is lit only
    // while KeyboardFocus says focus should show on this table.
    if (index == m_hovered || (index == m_current && KeyboardFocus::shared().shows(this)))
        painter.fillRect(box, Theme::rowHover());
    painter.drawPixmap(box.topLeft(), rowPicture(index));

    // The status changes with the store's busy marks, so it is drawn each time.
    const Columns c = columns(false);
    // The same vertical padding as in paintRowContent() keeps the status level with the rest of
    // the row.
    const QRectF status(c.status, box.top() + kRowPadding, statusWidth,
                        box.height() - kRowPadding * 2);
    if (isBusy(index)) {
        const qreal side = Spinner::diameterFor(Spinner::Size::Mini);
        Spinner::paint(painter, QRectF(status.left(), status.center().y() - side / 2, side, side),
                       m_spinner->step(), Theme::text2());
    } else {
        StatusLabel::paint(painter, status, CampaignStatus::look(m_rows[index].campaign.status));
    }
}

bool CampaignTable::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = rowAt(help->pos());
        QString text;
        if (index >= 0) {
            // This must match the sequence cell in paintRowContent(), moved to the row's place in
            // the widget, or the help would name the wrong icon.
            const QRectF box = rowRect(index).adjusted(0, kRowPadding, 0, -kRowPadding);
            const Columns c = columns(false);
            text = SequenceIcons::helpAt(m_rows[index].steps,
                                         QRectF(c.sequence, box.top(), sequenceWidth, box.height()),
                                         help->pos());
        }
        // Called with empty text too, when the pointer is over no row, and the event counts as
        // handled either way.
        SequenceIcons::showHelp(help, this, text);
        return true;
    }
    return QWidget::event(event);
}

void CampaignTable::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void CampaignTable::mousePressEvent(QMouseEvent *event)
{
    // Only the row is noted here; opening waits for the release. Another button clears the note.
    m_pressed = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
    QWidget::mousePressEvent(event);
}

void CampaignTable::mouseReleaseEvent(QMouseEvent *event)
{
    // The note is cleared whatever happens next, so one press opens at most once.
    const int pressed = std::exchange(m_pressed, -1);
    // Press and release must fall on the same row, so dragging off cancels. The test for 0 or more
    // keeps two misses, both -1, from passing as a match.
    if (event->button() == Qt::LeftButton && pressed >= 0 && pressed == rowAt(event->position()))
        Q_EMIT openRequested(m_rows[pressed].campaign.id);
    QWidget::mouseReleaseEvent(event);
}

void CampaignTable::leaveEvent(QEvent *event)
{
    setHovered(-1);
    QWidget::leaveEvent(event);
}

void CampaignTable::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard, the pointer's place means nothing: the menu is for the current row and
    // opens at its centre.
    const int index
        = event->reason() == QContextMenuEvent::Keyboard ? m_current : rowAt(event->pos());
    if (index < 0)
        return;
    openMenu(index,
             event->reason() == QContextMenuEvent::Keyboard
                 ? mapToGlobal(rowRect(index).center().toPoint())
                 : event->globalPos());
}

void CampaignTable::openMenu(int index, const QPoint &globalPos)
{
    QMenu *menu = menuFor(index, this);
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// Follows the columns' order, with the subtitle last, and reuses the painted texts, so speech and
// picture agree. An index outside the list gives an empty string.
QString CampaignTable::spokenRow(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const Row &row = m_rows[index];
    const Campaign &campaign = row.campaign;
    const auto [rate, count] = repliesText(row);
    QStringList parts{campaign.name,
                      CampaignStatus::look(campaign.status).label,
                      QStringLiteral("%1 people").arg(campaign.counts.total),
                      QStringLiteral("Accepted ") + acceptanceText(row),
                      QStringLiteral("Replied %1, %2").arg(rate).arg(campaign.counts.replied),
                      Sparkline::label(campaign.activity.value_or(QList<qint64>())),
                      row.subtitle};
    return parts.join(QStringLiteral(", "));
}

void CampaignTable::setCurrentRow(int index)
{
    // Clamping here lets the key handler step past either end: with five rows, Down on row 4 asks
    // for 5, gets 4 and changes nothing. An empty list gives -1.
    index = m_rows.isEmpty() ? -1 : std::clamp(index, 0, int(m_rows.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    if (index >= 0) {
        // Kept in sight inside the page's scroll area.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                const QRect box = rowRect(index).toAlignedRect();
                const QPoint centre = mapTo(area->widget(), box.center());
                // The margin of a full row height around the centre brings in the whole row and
                // half a row beyond it on each side. Only the nearest scroll area is moved.
                area->ensureVisible(centre.x(), centre.y(), 0, box.height());
                break;
            }
        }
    }
    ringCurrent();
    update();
    // Sent after m_current is set, since the accessible parts read currentRow() to say which row
    // is selected.
    if (index >= 0)
        Accessibility::notify(this, QAccessible::Focus, index);
}

// The ring's place is worked out from the current row when the function runs, not captured here.
// Without a current row it goes around the whole table. The cast holds because the function is
// attached only to a CampaignTable.
void CampaignTable::ringCurrent()
{
    FocusRing::attach(this, {kRingRadius, [](const QWidget *control) {
                                 const auto *table = static_cast<const CampaignTable *>(control);
                                 const int i = table->currentRow();
                                 if (i < 0)
                                     return QRectF(control->rect());
                                 return KeyboardList::fitRing(
                                     control,
                                     table->rowRect(i).adjusted(0, kRingInset, 0, -kRingInset));
                             }});
}

void CampaignTable::keyPressEvent(QKeyEvent *event)
{
    // Checked before the modifiers, because the plain-key test below would turn away a menu
    // shortcut that uses one. The key is consumed even when no row is current.
    if (KeyboardList::isMenuKey(event)) {
        if (m_current >= 0)
            openMenu(m_current, mapToGlobal(rowRect(m_current).center().toPoint()));
        return;
    }
    // Keys on the number pad carry their own modifier, so its Enter and arrows still count as
    // plain.
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (!plain || m_rows.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        // With no current row, Up starts at the first row; Down gets there too, as -1 + 1 is 0.
        setCurrentRow(m_current < 0 ? 0 : m_current - 1);
        break;
    case Qt::Key_Down:
        setCurrentRow(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(int(m_rows.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0)
            Q_EMIT openRequested(m_rows[m_current].campaign.id);
        break;
    default:
        // The base class ignores the key, which lets it travel on to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
}

void CampaignTable::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The first focus picks row 0 so the arrows have somewhere to start. Later ones return to the
    // row left behind.
    if (m_current < 0 && !m_rows.isEmpty())
        setCurrentRow(0);
    else
        ringCurrent();
}

void CampaignTable::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The current row's highlight depends on focus, so it has to be painted again without it.
    update();
}
