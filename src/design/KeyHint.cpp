/*
 * Turns a string of shortcut keys into display text, measures it and draws it inside an outlined
 * box. Measuring and drawing both go through displayText and keyFont, so the box fits what is
 * shown. The widget keeps only the keys and the colour choice; sizeFor and paint are static and
 * serve callers that have no widget.
 */
#include "KeyHint.h"

#include "Fonts.h"
#include "Paint.h"
#include "Theme.h"

#include <QPainter>
#include <QtMath>

namespace {

constexpr qreal kKeySize = 10.5;
constexpr qreal kPadding = 4;
constexpr qreal kHeight = 16;
constexpr qreal kRadius = 4;
constexpr qreal kOnBlueTextOpacity = 0.75;
constexpr qreal kOnBlueBorderOpacity = 0.30;

QFont keyFont()
{
    return Fonts::system(kKeySize, Fonts::Weight::Medium);
}

QColor whiteAt(qreal opacity)
{
    return Theme::withOpacity(Qt::white, opacity);
}

} // namespace

KeyHint::KeyHint(const QString &keys, bool onBlue, QWidget *parent)
    : QWidget(parent)
    , m_keys(keys)
    , m_onBlue(onBlue)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyHint::setKeys(const QString &keys)
{
    if (keys == m_keys)
        return;
    m_keys = keys;
    // The width follows the text, so the layout has to ask for the size again; a change of colours
    // in setOnBlue needs only a repaint.
    updateGeometry();
    update();
}

void KeyHint::setOnBlue(bool onBlue)
{
    if (onBlue == m_onBlue)
        return;
    m_onBlue = onBlue;
    update();
}

QString KeyHint::displayText(const QString &keys)
{
    // The command key is Control here, written the way this desktop writes chords.
    QString text;
    // Only U+2318 is replaced, and the plus is added only when something follows it: that sign and
    // K give "Ctrl+K", the sign alone gives "Ctrl". Other characters pass through unchanged, and
    // empty keys give empty text.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) != QChar(0x2318)) {
            text += keys.at(i);
            continue;
        }
        text += QStringLiteral("Ctrl");
        if (i + 1 < keys.size())
            text += QLatin1Char('+');
    }
    return text;
}

QSizeF KeyHint::sizeFor(const QString &keys)
{
    // The width is rounded up after padding: text 20.3 wide gives 28.3, then 29.
    return {qreal(qCeil(Paint::textWidth(keyFont(), displayText(keys)) + 2 * kPadding)), kHeight};
}

void KeyHint::paint(QPainter &painter, const QRectF &box, const QString &keys, bool onBlue)
{
    Paint::innerBorder(painter, box, kRadius,
                       onBlue ? whiteAt(kOnBlueBorderOpacity) : Theme::lineStrong());
    Paint::textLine(painter, box, keyFont(), onBlue ? whiteAt(kOnBlueTextOpacity) : Theme::text3(),
                    displayText(keys), Qt::AlignCenter);
}

QSize KeyHint::sizeHint() const
{
    // Both sides are already whole numbers, so toSize loses nothing.
    return sizeFor(m_keys).toSize();
}

void KeyHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The chip keeps its own size at the left edge and is centred vertically: in a widget 20 high
    // it starts at y = 2.
    const QSizeF size = sizeFor(m_keys);
    paint(painter, QRectF(QPointF(0, (height() - size.height()) / 2), size), m_keys, m_onBlue);
}
