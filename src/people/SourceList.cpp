/*
 * Paints the sources as a column of buttons under group headings and passes clicks on. A click
 * emits chosen() and does not itself move the highlight; that waits for a call to
 * SourceList::setSelected(), which goes through the rows. Each row keeps its own hover state:
 * entering or leaving starts a fade, the fade's steps ask for repaints, and painting reads the
 * fade's current value through fill().
 */
#include "SourceList.h"

#include "Animation.h"
#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "Paint.h"
#include "TabOrder.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadX = 7;
constexpr int kPadY = 5;
constexpr int kSpacing = 10;
constexpr int kTile = 26;
constexpr qreal kTileRadius = 8;
constexpr qreal kRowRadius = 11;
constexpr qreal kSymbolSize = 12;
constexpr qreal kTitleSize = 13;
constexpr int kHoverMs = 120;
constexpr qreal kGroupSize = 10.5;
constexpr qreal kGroupTracking = 0.6;
constexpr int kGroupTop = 12;
constexpr int kGroupBottom = 2;
constexpr int kGroupLeading = 8;
constexpr int kListSpacing = 4;

QColor whiteAt(qreal opacity)
{
    return Theme::withOpacity(Qt::white, opacity);
}

} // namespace

SourceRow::SourceRow(PeoplePicker::Source source, QWidget *parent)
    : QAbstractButton(parent)
    , m_source(source)
    , m_hoverFade(new Animation(this))
{
    setObjectName(QStringLiteral("source.") + PeoplePicker::title(source));
    setAccessibleName(PeoplePicker::title(source));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tab reaches the row, but a mouse click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::attach(this, kRowRadius);
    KeyboardFocus::pressOnReturn(this);
    m_hoverFade->setDuration(kHoverMs);
    m_hoverFade->setEasing(QEasingCurve::OutCubic);
    // The empty qOverload picks the update() that takes no arguments and repaints the whole row.
    connect(m_hoverFade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
}

// The list calls this on every row for each selection, so the early return limits repainting to
// the rows that change.
void SourceRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

// Selection wins over hover: a selected row keeps its fill while the pointer comes and goes.
// Otherwise the surface colour follows the fade from 0 to 1.
QColor SourceRow::fill() const
{
    if (m_selected)
        return whiteAt(0.08);
    return Theme::withOpacity(Theme::surface(), m_hoverFade->value());
}

// Measures the title in the semibold weight of a selected row even when it is not selected, so
// selecting never changes the hint. The width is 50 plus the text, rounded up so that a fraction
// of a pixel is not cut off; the height is 5 * 2 + 26 = 36.
QSize SourceRow::sizeHint() const
{
    const QFont font = Fonts::system(kTitleSize, Fonts::Weight::Semibold);
    const int text = int(std::ceil(Paint::textWidth(font, PeoplePicker::title(m_source))));
    return {kPadX * 2 + kTile + kSpacing + text, kPadY * 2 + kTile};
}

void SourceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    Paint::fillRounded(painter, shape, kRowRadius, fill());
    if (m_selected)
        Paint::innerBorder(painter, shape, kRowRadius, whiteAt(0.08));

    const QRectF tile(kPadX, (height() - kTile) / 2.0, kTile, kTile);
    Paint::fillRounded(painter, tile, kTileRadius,
                       m_selected ? whiteAt(0.9) : Theme::surfaceRaised());
    Icons::draw(painter, tile, PeoplePicker::symbol(m_source), kSymbolSize,
                m_selected ? Theme::withOpacity(Qt::black, 0.85) : Theme::text2());

    // QRectF::right() is x plus width, here 7 + 26 = 33, so the text starts at 43 and gets the
    // row's width less 50, the same 50 that sizeHint() adds.
    const QRectF text(tile.right() + kSpacing, 0, width() - tile.right() - kSpacing - kPadX,
                      height());
    Paint::textLine(
        painter, text,
        Fonts::system(kTitleSize, m_selected ? Fonts::Weight::Semibold : Fonts::Weight::Medium),
        m_selected ? Theme::text() : Theme::withOpacity(Theme::text(), 0.8),
        PeoplePicker::title(m_source));
}

void SourceRow::setHovered(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    // Starts from the present value, not from an end: a pointer that leaves when the fade is at
    // 0.4 fades back from 0.4 without a jump.
    m_hoverFade->start(m_hoverFade->value(), hover ? 1 : 0);
}

void SourceRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void SourceRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void SourceRow::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Set directly, not through setHovered(), which would start a fade. The row is back at rest at
    // once and does not show an old hover when it reappears.
    m_hover = false;
    m_hoverFade->reset(0);
}

SourceList::SourceList(const QList<PeoplePicker::Source> &sources, QWidget *parent)
    : QWidget(parent)
{
    // The sources are read down the column before the pane beside them.
    TabOrder::byReading(this);
    setFixedWidth(fixedWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kListSpacing);

    QFont groupFont = Fonts::tracked(kGroupSize, kGroupTracking, Fonts::Weight::Semibold);
    QString group;
    for (const PeoplePicker::Source source : sources) {
        const QString title = PeoplePicker::groupTitle(source);
        // A heading opens whenever the title differs from the previous row's, so the sources must
        // arrive grouped: groups A, B, A would give A two headings.
        if (title != group) {
            // Read before group is overwritten: it is empty only until the first heading, which
            // gets no gap above it.
            const bool first = group.isEmpty();
            group = title;
            m_groups.append(title.toUpper());
            auto *heading = new TextView(title.toUpper(), {groupFont, Theme::text3()}, this);
            heading->setObjectName(QStringLiteral("source.group"));
            auto *box = new QHBoxLayout;
            box->setContentsMargins(kGroupLeading, first ? 0 : kGroupTop, 0, kGroupBottom);
            box->addWidget(heading);
            column->addLayout(box);
        }
        auto *row = new SourceRow(source, this);
        // The source is captured by value because the loop variable is gone by the time of a
        // click.
        connect(row, &QAbstractButton::clicked, this, [this, source] { Q_EMIT chosen(source); });
        m_rows.append(row);
        column->addWidget(row);
    }
    // Takes up the spare height, so the rows stay together at the top.
    column->addStretch(1);
}

// Clears the other rows in the same pass; a source that is not listed leaves no row selected.
void SourceList::setSelected(PeoplePicker::Source source)
{
    for (SourceRow *row : std::as_const(m_rows))
        row->setSelected(row->source() == source);
}

// Returns nullptr for a source the list was built without, so callers must check.
SourceRow *SourceList::row(PeoplePicker::Source source) const
{
    for (SourceRow *row : m_rows) {
        if (row->source() == source)
            return row;
    }
    return nullptr;
}

// The headings in upper case, as displayed, from top to bottom.
QStringList SourceList::groupTitles() const
{
    return m_groups;
}
