/*
 * Shows a state as a coloured dot followed by a word. The widget's paintEvent hands its rectangle
 * and look to the static paint, which lists can call for their own rows, so both draw alike.
 * sizeHint measures with the same constants and font that paint uses.
 */
#include "StatusLabel.h"

#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 12;
constexpr qreal kDot = 6;
constexpr qreal kSpacing = 6;

QFont wordFont()
{
    return Fonts::system(kTextSize);
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent)
    : StatusLabel(Look{}, parent)
{ }

StatusLabel::StatusLabel(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(look.label);
}

void StatusLabel::setLook(const Look &look)
{
    if (look == m_look)
        return;
    m_look = look;
    setAccessibleName(look.label);
    // With a fixed size policy the width follows the hint, so a longer word needs the layout to
    // ask again.
    updateGeometry();
    update();
}

QSize StatusLabel::sizeHint() const
{
    const qreal width = kDot + kSpacing + Paint::textWidth(wordFont(), m_look.label);
    return {qCeil(width), qCeil(qMax(kDot, Paint::lineHeight(wordFont())))};
}

void StatusLabel::paint(QPainter &painter, const QRectF &box, const Look &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.tone);
    // In a box 20 high the dot starts (20 - 6) / 2 = 7 below the top.
    painter.drawEllipse(QRectF(box.left(), box.top() + (box.height() - kDot) / 2, kDot, kDot));
    Paint::textLine(painter,
                    QRectF(box.left() + kDot + kSpacing, box.top(), box.width() - kDot - kSpacing,
                           box.height()),
                    wordFont(), Theme::text2(), look.label);
    painter.restore();
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), m_look);
}
