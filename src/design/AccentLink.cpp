/*
 * Paints a button as a single line of coloured text, sized to that text and picking its colour
 * from the button's state at each repaint.
 */
#include "AccentLink.h"

#include "FocusRing.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kDisabledOpacity = 0.4; // as the button faces dim
constexpr qreal kRingRadius = 4;

} // namespace

AccentLink::AccentLink(const QString &title, qreal size, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(Fonts::system(size));
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key; a click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the pointer enters or leaves, which the hover colour relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::attach(this, kRingRadius);
}

QSize AccentLink::sizeHint() const
{
    return {qCeil(Paint::textWidth(font(), text())), qCeil(Paint::lineHeight(font()))};
}

void AccentLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    // Pressed is tested first, because the pointer is normally over the button then too. A
    // disabled link keeps the plain colour and is dimmed by the opacity.
    const QColor ink = isDown()       ? Theme::bluePressed()
        : underMouse() && isEnabled() ? Theme::blueHover()
                                      : Theme::blue();
    Paint::textLine(painter, rect(), font(), ink, text());
}

void AccentLink::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QAbstractButton::changeEvent(event);
}
