/*
 * Draws a rounded capsule holding an optional icon and a short text. The size hint and the drawing
 * both build on the same padding, spacing and font, so the two must change together. Painting goes
 * through a face cache, which setText() drops when the text changes.
 */
#include "Trigger.h"

#include "Fonts.h"
#include "Icons.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr int kHeight = 26;
constexpr qreal kPadding = 10;
constexpr qreal kSpacing = 7;
constexpr qreal kSymbolSize = 11;
constexpr qreal kTextSize = 12;

const QFont &textFont()
{
    static const QFont font = Fonts::system(kTextSize, Fonts::Weight::Medium);
    return font;
}

} // namespace

Trigger::Trigger(const QString &symbol, const QString &text, bool dim, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_text(text)
    , m_dim(dim)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void Trigger::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The width depends on the text, so the layout has to ask for the size hint again.
    updateGeometry();
    m_face.drop();
    update();
}

QSize Trigger::sizeHint() const
{
    qreal width = 2 * kPadding + Paint::textWidth(textFont(), m_text);
    if (Icons::has(m_symbol))
        width += Icons::extent(kSymbolSize) + kSpacing;
    return {qCeil(width), kHeight};
}

void Trigger::paintEvent(QPaintEvent *)
{
    m_face.paint(this, [this](QPainter &painter) { draw(painter); });
}

void Trigger::draw(QPainter &painter)
{
    const QRectF shape(rect());
    // Half the height rounds the ends fully: 13 at the fixed height of 26.
    const qreal radius = shape.height() / 2;
    Paint::fillRounded(painter, shape, radius, Theme::card());
    Paint::innerBorder(painter, shape, radius, Theme::lineStrong());

    const QColor &color = m_dim ? Theme::text3() : Theme::text2();
    qreal x = kPadding;
    if (Icons::has(m_symbol)) {
        const qreal side = Icons::extent(kSymbolSize);
        Icons::draw(painter, QRectF(x, (height() - side) / 2, side, side), m_symbol, kSymbolSize,
                    color);
        x += side + kSpacing;
    }
    // The text may run one pixel into the right padding, which leaves slack for a text that just
    // fits.
    Paint::textLine(painter, QRectF(x, 0, width() - x - kPadding + 1, height()), textFont(), color,
                    m_text);
}
