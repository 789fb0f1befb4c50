#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

class QPainter;

// The one way to a font: design sizes are points that mean logical pixels (Qt's own point size
// is typographic and would come out a third larger), in Inter when it is installed, else in the
// desktop's font.
namespace Fonts {

enum class Weight {
    Regular = 400,
    Medium = 500,
    Semibold = 600,
    Bold = 700,
};

[[nodiscard]] QFont system(qreal size, Weight weight = Weight::Regular);
// A display face set tighter (or looser) by `tracking` logical pixels between letters.
[[nodiscard]] QFont tracked(qreal size, qreal tracking, Weight weight = Weight::Regular);
// "Inter", or the desktop font's family when Inter is missing.
[[nodiscard]] QString family();

// Text whose digits keep one fixed width each, so a changing figure does not jitter. The font
// engine of this Qt offers no tabular-figures switch, so each digit is set in a cell as wide as
// the widest digit; other characters keep their own widths.
[[nodiscard]] qreal tabularWidth(const QFont &font, const QString &text);
// Draws `text` with its baseline starting at `baseline`.
void drawTabular(QPainter &painter, QPointF baseline, const QFont &font, const QString &text);

} // namespace Fonts
