/*
 * Draws a row of numbered badges with titles and animates the accent colour between pages.
 * setPage() changes two things: m_page, which switches the symbols and title weights at once, and
 * the spring's target, which the badge fills follow gradually. The spring's value is a page
 * position that may lie between two pages, and each change of it repaints the row. sizeHint() and
 * paintEvent() walk the titles with the same steps, so a change to the spacing in one has to be
 * made in the other.
 */
#include "StepIndicator.h"

#include "Brand.h"
#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "Spring.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kSpacing = 6;
constexpr qreal kBadge = 20;
constexpr qreal kConnectorWidth = 18;
constexpr qreal kCheckSize = 9;
constexpr qreal kNumberSize = 10;
constexpr qreal kTitleSize = 12;
constexpr qreal kAheadFill = 0.08;
constexpr qreal kConnectorOpacity = 0.12;
constexpr double kResponse = 0.3;
constexpr double kDamping = 0.85;

QFont titleFont(bool current)
{
    return Fonts::system(kTitleSize, current ? Fonts::Weight::Semibold : Fonts::Weight::Regular);
}

QColor aheadFill()
{
    return Theme::withOpacity(Theme::text(), kAheadFill);
}

} // namespace

StepIndicator::StepIndicator(QStringList titles, QWidget *parent)
    : QWidget(parent)
    , m_titles(std::move(titles))
    , m_motion(new Spring(kResponse, kDamping, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Places the spring at the first page, matching m_page, so nothing moves when the row first
    // appears.
    m_motion->jumpTo(0);
    connect(m_motion, &Spring::valueChanged, this, qOverload<>(&QWidget::update));
}

void StepIndicator::setPage(int page)
{
    if (page == m_page)
        return;
    // The page is not checked against the titles: a value past the last one shows every badge as
    // passed, a negative one shows every badge as ahead.
    m_page = page;
    m_motion->animateTo(page);
    update();
}

StepIndicator::Badge StepIndicator::badge(int index) const
{
    if (index < m_page)
        return Badge::passed;
    return index == m_page ? Badge::current : Badge::ahead;
}

QColor StepIndicator::badgeFill(int index) const
{
    // Gives the end state for the current page and ignores the spring; paintEvent() blends towards
    // the same two colours.
    return index <= m_page ? Brand::accent() : aheadFill();
}

qreal StepIndicator::titleSlot(int index) const
{
    // Room for the semibold face, so the row keeps its width as the current page moves.
    return qCeil(Paint::textWidth(titleFont(true), m_titles.value(index)));
}

QSize StepIndicator::sizeHint() const
{
    qreal width = 0;
    for (int i = 0; i < m_titles.size(); ++i) {
        // With two titles of 40 and 60 points the row is 20 + 6 + 40, then 6 + 18 + 6, then 20 + 6
        // + 60, which makes 182.
        width += kBadge + kSpacing + titleSlot(i);
        if (i + 1 < m_titles.size())
            width += kSpacing + kConnectorWidth + kSpacing;
    }
    return {qCeil(width), int(kBadge)};
}

void StepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal middle = height() / 2.0;
    const qreal position = m_motion->value();
    qreal x = 0;
    for (int i = 0; i < m_titles.size(); ++i) {
        const QRectF disc(x, middle - kBadge / 2, kBadge, kBadge);
        // How far the accent has reached this badge on its way to the current page.
        const double filled = qBound(0.0, position - i + 1, 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::blend(aheadFill(), Brand::accent(), filled));
        painter.drawEllipse(disc);
        switch (badge(i)) {
        case Badge::passed:
            Icons::draw(painter, disc, QStringLiteral("checkmark"), kCheckSize, Qt::white);
            break;
        case Badge::current:
        case Badge::ahead: {
            const bool current = badge(i) == Badge::current;
            Paint::textLine(painter, disc, Fonts::system(kNumberSize, Fonts::Weight::Bold),
                            current ? QColor(Qt::white) : Theme::text2(), QString::number(i + 1),
                            Qt::AlignCenter);
            break;
        }
        }
        x += kBadge + kSpacing;
        const bool current = i == m_page;
        // The text gets one point more than its slot, but x moves on by the slot alone, as
        // sizeHint() counts it.
        Paint::textLine(painter, QRectF(x, 0, titleSlot(i) + 1, height()), titleFont(current),
                        current ? Theme::text() : Theme::text2(), m_titles.at(i));
        x += titleSlot(i);
        if (i + 1 < m_titles.size()) {
            x += kSpacing;
            // The rule starts on a whole coordinate: at a half one, antialiasing would smear its
            // single point of height over two rows.
            painter.fillRect(QRectF(x, qFloor(middle), kConnectorWidth, 1),
                             Theme::withOpacity(Theme::text(), kConnectorOpacity));
            x += kConnectorWidth + kSpacing;
        }
    }
}
