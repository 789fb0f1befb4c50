/*
 * Paints one row of symbol and elided or plain text in one ink, with a rule at the bottom. Errors
 * and notes share the same text field, and a flag picks the symbol and colour at paint time. Both
 * setters run through setText, which also drives visibility and the tooltip.
 */
#include "ErrorLine.h"

#include "Fonts.h"
#include "Hairline.h"
#include "Icons.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kTextSize = 12.5;
constexpr qreal kPaddingX = 24;
constexpr qreal kPaddingY = 8;
constexpr qreal kSymbolGap = 6;
const QString kSymbol = QStringLiteral("exclamationmark.circle");
const QString kNoteSymbol = QStringLiteral("checkmark.circle.fill");

QFont lineFont()
{
    return Fonts::system(kTextSize);
}

} // namespace

ErrorLine::ErrorLine(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
}

void ErrorLine::setText(const QString &text)
{
    // The same text still goes through while a note is up, because the line must turn back into an
    // error.
    if (text == m_text && !m_note)
        return;
    m_note = false;
    m_text = text;
    setToolTip(Paint::plainToolTip(text));
    setVisible(!text.isEmpty());
    update();
}

void ErrorLine::setNote(const QString &text)
{
    setText(text);
    // Set after setText, which clears the flag; an empty note hides the line and leaves the flag
    // off.
    m_note = !text.isEmpty();
    update();
}

QSize ErrorLine::sizeHint() const
{
    return {qCeil(kPaddingX * 2 + Icons::extent(kTextSize) + kSymbolGap
                  + Paint::textWidth(lineFont(), m_text)),
            qCeil(kPaddingY * 2 + Paint::lineHeight(lineFont()))};
}

void ErrorLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal side = Icons::extent(kTextSize);
    // The symbol is centred on this padded box, and the text starts after it.
    const QRectF line(kPaddingX, kPaddingY, width() - kPaddingX * 2, height() - kPaddingY * 2);
    const QColor ink = m_note ? Theme::text2() : Theme::red();
    Icons::draw(painter, QRectF(line.left(), line.center().y() - side / 2, side, side),
                m_note ? kNoteSymbol : kSymbol, kTextSize, ink);
    Paint::textLine(painter, line.adjusted(side + kSymbolGap, 0, 0, 0), lineFont(), ink, m_text);
    Hairline::paint(painter, QRectF(0, height() - 1, width(), 1));
}
