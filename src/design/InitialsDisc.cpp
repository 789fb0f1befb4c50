/*
 * Paints letters centred on a filled circle, either as a widget or through the static paint on
 * another painter. The diameter is set once at construction and fixes the widget's size, so new
 * text needs a repaint but no new layout.
 */
#include "InitialsDisc.h"

#include "Accessibility.h"
#include "Fonts.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

InitialsDisc::InitialsDisc(qreal diameter, qreal letterSize, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_letterSize(letterSize)
{
    // sizeHint reads m_diameter, which the initialiser list has already set by this point.
    setFixedSize(sizeHint());
    // The letters repeat a name shown beside them.
    Accessibility::describe(this, {.role = QAccessible::Graphic, .hidden = true});
}

void InitialsDisc::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

QSize InitialsDisc::sizeHint() const
{
    // Rounded up so a fractional diameter is not clipped: 22.5 gives a side of 23, and paintEvent
    // centres the disc with 0.25 to spare on each side.
    const int side = qCeil(m_diameter);
    return {side, side};
}

void InitialsDisc::paint(QPainter &painter, const QRectF &disc, const QString &letters,
                         qreal letterSize)
{
    // Saved and restored so the caller's pen, brush, font and render hints survive the call.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::bg4());
    painter.drawEllipse(disc);
    // Two letters always fit the disc: they are set whole, never cut with an ellipsis.
    painter.setFont(Fonts::system(letterSize, Fonts::Weight::Semibold));
    painter.setPen(Theme::text2());
    painter.drawText(disc, Qt::AlignCenter | Qt::TextSingleLine, letters);
    painter.restore();
}

void InitialsDisc::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF disc((width() - m_diameter) / 2, (height() - m_diameter) / 2, m_diameter,
                      m_diameter);
    paint(painter, disc, m_text, m_letterSize);
}
