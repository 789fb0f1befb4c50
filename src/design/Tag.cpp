/*
 * Paints a short text in a small rounded box sized to fit it, and exposes that text to assistive
 * tools. Each setter ignores an unchanged value; a new text also affects size and accessible name,
 * while colour and fill only need a repaint.
 */
#include "Tag.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 11.5;
constexpr qreal kPaddingX = 6;
constexpr qreal kPaddingY = 2;
constexpr qreal kRadius = 4;
constexpr qreal kFillOpacity = 0.12;

QFont tagFont()
{
    return Fonts::system(kTextSize, Fonts::Weight::Medium);
}

} // namespace

Tag::Tag(QWidget *parent)
    : Tag(QString(), Theme::text2(), false, parent)
{ }

Tag::Tag(const QString &text, const QColor &color, bool filled, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_filled(filled)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The name is read from m_text when asked for, so a later setText() has only to announce the
    // change, not store the name again.
    Accessibility::describe(this,
                            {.role = QAccessible::StaticText, .name = [this] { return m_text; }});
}

void Tag::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
    Accessibility::notify(this, QAccessible::NameChanged);
}

void Tag::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Tag::setFilled(bool filled)
{
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

QSize Tag::sizeHint() const
{
    // Rounded up to whole pixels so the text keeps its padding: a width of 30.2 gives 30.2 + 12 =
    // 42.2, so 43.
    return {qCeil(Paint::textWidth(tagFont(), m_text) + 2 * kPaddingX),
            qCeil(Paint::lineHeight(tagFont()) + 2 * kPaddingY)};
}

void Tag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF shape = rect();
    // Only the filled ground takes the tag's colour; the outline uses the theme's line colour
    // whatever the text's colour is.
    if (m_filled)
        Paint::fillRounded(painter, shape, kRadius, Theme::withOpacity(m_color, kFillOpacity));
    else
        Paint::innerBorder(painter, shape, kRadius, Theme::lineStrong());
    Paint::textLine(painter, shape.adjusted(kPaddingX, 0, -kPaddingX + 1, 0), tagFont(), m_color,
                    m_text, Qt::AlignCenter);
}
