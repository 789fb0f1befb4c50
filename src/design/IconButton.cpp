/*
 * Draws a fixed-size button from two pieces of state, the symbol and whether the pointer is over
 * it. A real change to either asks for a repaint, and an unchanged value returns early. Enter and
 * leave events feed setHovered, and paintEvent passes the state to the static paintFace, which
 * needs no button of its own.
 */
#include "IconButton.h"

#include "FocusRing.h"
#include "Icons.h"
#include "KeyboardFocus.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>

namespace {

constexpr int kSide = 28;
constexpr qreal kSymbolSize = 13;
constexpr qreal kRadius = 6;

} // namespace

IconButton::IconButton(QWidget *parent)
    : IconButton(QString(), QString(), parent)
{ }

IconButton::IconButton(const QString &symbol, const QString &help, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setHelp(help);
    // The ring takes its area from faceRect, as painting does, so the two stay aligned when the
    // widget is larger than the square. The cast holds because the ring is attached to this
    // button.
    FocusRing::attach(this, {.radius = kRadius, .area = [](const QWidget *control) {
                                 return static_cast<const IconButton *>(control)->faceRect();
                             }});
    KeyboardFocus::pressOnReturn(this);
}

QRectF IconButton::faceRect() const
{
    // Centres the square in whatever size the widget has: at 40 by 28 it starts at (6, 0).
    // Dividing by 2.0 keeps halves, so a width of 31 gives 1.5.
    return QRectF((width() - kSide) / 2.0, (height() - kSide) / 2.0, kSide, kSide);
}

void IconButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void IconButton::setHelp(const QString &help)
{
    if (help == m_help)
        return;
    m_help = help;
    setToolTip(Paint::plainToolTip(help));
    setAccessibleName(help);
}

QSize IconButton::sizeHint() const
{
    return {kSide, kSide};
}

void IconButton::paintFace(QPainter &painter, const QRectF &box, const QString &symbol, bool hover)
{
    if (hover)
        Paint::fillRounded(painter, box, kRadius, Theme::card());
    Icons::draw(painter, box, symbol, kSymbolSize, hover ? Theme::text() : Theme::text2());
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFace(painter, faceRect(), m_symbol, m_hover);
}

void IconButton::setHovered(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void IconButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void IconButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void IconButton::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    // Reset directly, since a hidden widget needs no repaint. Without it the button could reappear
    // still drawn as hovered.
    m_hover = false;
}
