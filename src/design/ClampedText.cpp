/*
 * Shows text wrapped to the widget's width and cut after a set number of lines. Measuring and
 * painting both go through laidOut(), which redoes one shared layout for the width asked for, so
 * the height reported to a parent layout and the drawn lines agree.
 */
#include "ClampedText.h"

#include "Paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines,
                         QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

void ClampedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

VariableText &ClampedText::laidOut(qreal width) const
{
    // The result is a reference to the shared layout and holds only until the next call, perhaps
    // for another width. A width of 0, as before the first layout pass, is raised to 1.
    m_layout.layout(m_text, m_font, qMax<qreal>(1, width), m_maxLines, false);
    return m_layout;
}

int ClampedText::lineCount() const
{
    const qreal line = QFontMetricsF(m_font).lineSpacing();
    // The height is divided back into lines: 32 at a spacing of 16 gives 2.
    return line > 0 ? qRound(laidOut(width()).height() / line) : 0;
}

int ClampedText::heightForWidth(int width) const
{
    if (m_text.isEmpty())
        return 0;
    return qCeil(laidOut(width).height());
}

QSize ClampedText::sizeHint() const
{
    // As wide as the text on one line; the layout narrows it and asks for the height.
    const int wide = qCeil(Paint::textWidth(m_font, m_text)) + 1;
    return {wide, heightForWidth(wide)};
}

QSize ClampedText::minimumSizeHint() const
{
    // No minimum width, so a parent may squeeze the text, but one line of height stays reserved
    // unless there is no text.
    return {0, m_text.isEmpty() ? 0 : qCeil(QFontMetricsF(m_font).lineSpacing())};
}

void ClampedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    laidOut(width()).draw(painter, QPointF(0, 0), m_color);
}
