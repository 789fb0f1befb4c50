/*
 * Shows a single line of text in a given font, colour and alignment, optionally with fixed-width
 * digits. Measuring and painting both switch on the tabular flag, so a change to it, the text or
 * the font asks for a new layout, while colour and alignment only repaint.
 */
#include "TextLine.h"

#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QtMath>

TextLine::TextLine(QWidget *parent)
    : TextLine(QString(), Fonts::system(13), Theme::text(), parent)
{ }

TextLine::TextLine(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TextLine::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void TextLine::setTextFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateGeometry();
    update();
}

void TextLine::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TextLine::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void TextLine::setTabular(bool tabular)
{
    if (tabular == m_tabular)
        return;
    m_tabular = tabular;
    updateGeometry();
    update();
}

// Measured the same way as it is painted and rounded up, so at this width a tabular text fits and
// takes the tabular path in paintEvent().
QSize TextLine::sizeHint() const
{
    const qreal width
        = m_tabular ? Fonts::tabularWidth(m_font, m_text) : Paint::textWidth(m_font, m_text);
    return {qCeil(width), qCeil(Paint::lineHeight(m_font))};
}

// The minimum width is zero, so a layout may squeeze the line below its text's width instead of
// being held open by it.
QSize TextLine::minimumSizeHint() const
{
    return {0, qCeil(Paint::lineHeight(m_font))};
}

void TextLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal full = Fonts::tabularWidth(m_font, m_text);
    // A tabular text too wide for the widget falls through to the ordinary line drawing below.
    if (m_tabular && full <= width()) {
        // Without a right or centre flag the text starts at 0. For a text of 40 in a width of 100,
        // right gives 60 and centre 30. Vertically this path centres the text whatever the
        // alignment says.
        qreal x = 0;
        if (m_alignment & Qt::AlignRight)
            x = width() - full;
        else if (m_alignment & Qt::AlignHCenter)
            x = (width() - full) / 2;
        painter.setPen(m_color);
        Fonts::drawTabular(painter, QPointF(x, Paint::centredBaseline(m_font, 0, height())), m_font,
                           m_text);
        return;
    }
    Paint::textLine(painter, rect(), m_font, m_color, m_text, m_alignment);
}
