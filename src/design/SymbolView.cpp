/*
 * Shows one symbol as a fixed-size widget that lets the mouse through to whatever lies beneath.
 * The setters skip unchanged values and otherwise repaint; a new symbol size also makes the layout
 * ask for the hint again.
 */
#include "SymbolView.h"

#include "Accessibility.h"
#include "Icons.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

SymbolView::SymbolView(const QString &symbol, qreal size, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color.isValid() ? color : Theme::text2())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Starts out as decoration, hidden from screen readers until a caller supplies a meaning.
    setMeaning(QString());
}

void SymbolView::setMeaning(const QString &meaning)
{
    setAccessibleName(meaning);
    Accessibility::describe(this, {.role = QAccessible::Graphic, .hidden = meaning.isEmpty()});
}

void SymbolView::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setSymbolSize(qreal size)
{
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    updateGeometry();
    update();
}

void SymbolView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    // Rounded up so a fractional extent is not cut off: 16.2 gives a square of 17.
    const int side = qCeil(Icons::extent(m_size));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Icons::draw(painter, rect(), m_symbol, m_size, m_color);
}
