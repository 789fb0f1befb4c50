/*
 * Wraps, measures and paints a block of plain text. One layout routine places the lines for a
 * given width, and the line count, the height and the painting all go through it, so the height
 * asked for matches what is drawn. No layout is kept between calls, so a new text only has to
 * announce a new size and a repaint.
 */
#include "Paragraph.h"

#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace {

// Before the widget has a width, its size hint proposes lines about this long.
constexpr int kPreferredWidth = 560;

} // namespace

Paragraph::Paragraph(const QString &text, const QFont &font, const QColor &color, qreal lineSpacing,
                     QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_spacing(lineSpacing)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void Paragraph::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The new text may wrap to another number of lines, so the parent layout must ask for the
    // height again; update() alone would only repaint.
    updateGeometry();
    update();
}

template <typename Visit> qreal Paragraph::layOut(qreal width, Visit line) const
{
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    bool first = true;
    for (QTextLine text = layout.createLine(); text.isValid(); text = layout.createLine()) {
        text.setLineWidth(qMax<qreal>(1, width));
        if (!first)
            y += m_spacing;
        first = false;
        text.setPosition(QPointF(0, y));
        y += text.height();
    }
    layout.endLayout();
    line(layout);
    return y;
}

int Paragraph::lineCount(int width) const
{
    int count = 0;
    layOut(width, [&count](const QTextLayout &layout) { count = layout.lineCount(); });
    return count;
}

int Paragraph::heightForWidth(int width) const
{
    // Rounded up, so that a height of 40.2 becomes 41 and the last line is not cut.
    return qCeil(layOut(width, [](const QTextLayout &) {}));
}

QSize Paragraph::sizeHint() const
{
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

QSize Paragraph::minimumSizeHint() const
{
    return {0, heightForWidth(kPreferredWidth)};
}

void Paragraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color);
    layOut(width(), [&painter](const QTextLayout &layout) { layout.draw(&painter, QPointF()); });
}
