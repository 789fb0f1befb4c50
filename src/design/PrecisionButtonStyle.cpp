/*
 * Turns a style and the button's state into a face of colours, padding, height and opacity, then
 * measures and paints a row of spinner or symbol, title and key chip with it. Sizing and painting
 * both start from currentFace() and share contentWidth(). Each setter returns early on an
 * unchanged value; otherwise it stores the value and asks for a repaint, and also for a new layout
 * where the size may change. The spinner's clock depends on the spinner flag and on visibility,
 * which meet in syncSpinner().
 */
#include "PrecisionButtonStyle.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Icons.h"
#include "KeyHint.h"
#include "KeyboardFocus.h"
#include "Paint.h"
#include "Spinner.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kLabelSize = 13;
constexpr qreal kSymbolSize = 12;
constexpr qreal kSpacing = 6;
constexpr qreal kPadding = 10;
constexpr qreal kDangerPadding = 6;
constexpr qreal kHeight = 28;
constexpr qreal kSmallHeight = 26;
constexpr qreal kRadius = PrecisionButtonStyle::cornerRadius;
constexpr qreal kDisabledOpacity = 0.4;

QFont labelFont()
{
    return Fonts::system(kLabelSize, Fonts::Weight::Medium);
}

qreal spinnerSide()
{
    return Spinner::diameterFor(Spinner::Size::Mini);
}

} // namespace

PrecisionButtonStyle::Face PrecisionButtonStyle::face(bool hover, bool pressed, bool enabled) const
{
    if (!enabled)
        hover = pressed = false;
    Face f;
    f.height = small ? kSmallHeight : kHeight;
    f.radius = kRadius;
    f.padding = danger ? kDangerPadding : kPadding;
    f.opacity = enabled ? 1.0 : kDisabledOpacity;
    if (primary)
        f.label = Qt::white;
    else if (danger)
        f.label = hover ? Theme::red() : Theme::text3();
    else
        f.label = Theme::text();
    // Danger returns before a fill or border is set, even with primary on as well, and pressed has
    // no effect on this path.
    if (danger)
        return f;
    if (primary)
        f.fill = pressed ? Theme::bluePressed() : hover ? Theme::blueHover() : Theme::blue();
    else {
        f.fill = pressed ? Theme::bg() : hover ? Theme::selected() : Theme::card();
        f.border = Theme::lineStrong();
    }
    return f;
}

PrecisionButton::PrecisionButton(QWidget *parent)
    : PrecisionButton(PrecisionButtonStyle(), QString(), parent)
{ }

PrecisionButton::PrecisionButton(PrecisionButtonStyle style, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_title(title)
    , m_clock(new SpinnerClock(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab reaches the button, while a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
    attachRing();
    KeyboardFocus::pressOnReturn(this);
}

// The area callback asks faceRect() for the rectangle, but the gap is a plain value read from
// m_style now, so a change of style has to attach the ring again.
void PrecisionButton::attachRing()
{
    FocusRing::attach(this,
                      {.radius = kRadius,
                       .area =
                           [](const QWidget *control) {
                               return static_cast<const PrecisionButton *>(control)->faceRect();
                           },
                       .gap = m_style.primary ? Theme::focusRingGap : 0});
}

QRectF PrecisionButton::faceRect() const
{
    // A widget taller than its face keeps the face centred: at 40 high, a 28-high face starts at
    // 6. paintEvent() works out the same rectangle from the face's own height, so the two must
    // change together.
    const qreal faceHeight = m_style.small ? kSmallHeight : kHeight;
    return QRectF(0, (height() - faceHeight) / 2, width(), faceHeight);
}

void PrecisionButton::setButtonStyle(PrecisionButtonStyle style)
{
    if (style == m_style)
        return;
    // attachRing() reads m_style, so the new style has to be stored first.
    m_style = style;
    attachRing();
    FocusRing::refresh(this);
    updateGeometry();
    update();
}

void PrecisionButton::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

void PrecisionButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
}

void PrecisionButton::setTitleColor(std::optional<QColor> color)
{
    if (color == m_titleColor)
        return;
    m_titleColor = color;
    // A colour leaves the measured width alone, so a repaint is enough.
    update();
}

void PrecisionButton::setSymbolColor(std::optional<QColor> color)
{
    if (color == m_symbolColor)
        return;
    m_symbolColor = color;
    update();
}

void PrecisionButton::setShortcutText(const QString &keys)
{
    if (keys == m_shortcut)
        return;
    m_shortcut = keys;
    updateGeometry();
    update();
}

void PrecisionButton::setShowsSpinner(bool spinner)
{
    if (spinner == m_spinner)
        return;
    m_spinner = spinner;
    syncSpinner();
    updateGeometry();
    update();
}

PrecisionButtonStyle::Face PrecisionButton::currentFace() const
{
    return m_style.face(m_hover, isDown(), looksEnabled());
}

qreal PrecisionButton::contentWidth() const
{
    qreal width = Paint::textWidth(labelFont(), m_title);
    int items = m_title.isEmpty() ? 0 : 1;
    // The spinner takes the symbol's place here and in paintEvent(). Both must make the same
    // choice, or the row would be centred by the wrong width.
    if (m_spinner) {
        width += spinnerSide();
        ++items;
    } else if (Icons::has(m_symbol)) {
        width += Icons::extent(kSymbolSize);
        ++items;
    }
    if (!m_shortcut.isEmpty()) {
        width += KeyHint::sizeFor(m_shortcut).width();
        ++items;
    }
    // Gaps lie only between items: three items take two gaps, 12 in all, and an empty row takes 0
    // rather than -6.
    return width + kSpacing * qMax(0, items - 1);
}

QSize PrecisionButton::sizeHint() const
{
    const PrecisionButtonStyle::Face f = currentFace();
    // Rounded up so that a fractional width still fits: 60.3 of content with a padding of 10 on
    // each side gives 81.
    return QSize(qCeil(contentWidth() + 2 * f.padding), qRound(f.height));
}

void PrecisionButton::paintEvent(QPaintEvent *)
{
    const PrecisionButtonStyle::Face f = currentFace();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(f.opacity);
    const QRectF shape(0, (height() - f.height) / 2, width(), f.height);
    if (f.fill)
        Paint::fillRounded(painter, shape, f.radius, *f.fill);
    if (f.border)
        Paint::innerBorder(painter, shape, f.radius, *f.border);

    // Content narrower than the room is centred, and wider content starts at the left padding. At
    // width 100 with padding 10 the room is 80, so a 50-wide row starts at 10 + 15 = 25.
    const qreal room = qMax<qreal>(0, width() - 2 * f.padding);
    qreal x = f.padding + qMax<qreal>(0, (room - contentWidth()) / 2);
    const qreal right = width() - f.padding;
    if (m_spinner) {
        const qreal side = spinnerSide();
        Spinner::paint(painter, QRectF(x, shape.center().y() - side / 2, side, side),
                       m_clock->step(), f.label);
        x += side + kSpacing;
    } else if (Icons::has(m_symbol)) {
        const qreal side = Icons::extent(kSymbolSize);
        Icons::draw(painter, QRectF(x, shape.center().y() - side / 2, side, side), m_symbol,
                    kSymbolSize, m_symbolColor.value_or(f.label));
        x += side + kSpacing;
    }
    const QSizeF chip = m_shortcut.isEmpty() ? QSizeF() : KeyHint::sizeFor(m_shortcut);
    // The chip and its gap are set aside before the title gets its width: with right at 90, x at
    // 10 and a 20-wide chip, the title has at most 54.
    const qreal titleRoom = right - x - (chip.isEmpty() ? 0 : chip.width() + kSpacing);
    const qreal titleWidth = qMin(titleRoom, Paint::textWidth(labelFont(), m_title));
    Paint::textLine(painter, QRectF(x, shape.top(), titleWidth + 1, shape.height()), labelFont(),
                    m_titleColor.value_or(f.label), m_title);
    x += titleWidth + kSpacing;
    // Only primary without danger has the blue fill, hence the flag passed for the chip.
    if (!chip.isEmpty())
        KeyHint::paint(painter, QRectF(QPointF(x, shape.center().y() - chip.height() / 2), chip),
                       m_shortcut, m_style.primary && !m_style.danger);
}

void PrecisionButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_hover)
        return;
    m_hover = true;
    update();
}

void PrecisionButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_hover)
        return;
    m_hover = false;
    update();
}

void PrecisionButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    syncSpinner();
}

void PrecisionButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // A stale hover would still show the next time the button appears.
    m_hover = false;
    syncSpinner();
}

void PrecisionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The face depends on looksEnabled(), which follows isEnabled() unless overridden. An override
    // with state of its own has to ask for a repaint when that changes.
    if (event->type() == QEvent::EnabledChange)
        update();
}

void PrecisionButton::syncSpinner()
{
    // The clock runs only while a visible button has a spinner to turn, so showing, hiding and
    // setShowsSpinner() all come through here.
    m_clock->setRunning(m_spinner && isVisible());
}
