#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;
enum class StepType;

// Symbols by the names the screens use ("ellipsis", "magnifyingglass", ...), drawn from the
// Material Icons font built into the program, and the few the font has nothing like drawn by
// hand. One table maps a name to its glyph; a name that is in neither draws nothing.
namespace Icons {

// The font's glyph for `symbol`; an empty string for an unknown name or a drawn symbol.
[[nodiscard]] QString glyph(const QString &symbol);
[[nodiscard]] bool has(const QString &symbol);
// Every name the table knows.
[[nodiscard]] QStringList names();

// Adds the built-in font to the font database, once. Adding a font drops every font Qt has
// loaded so far, so a program registers it before it measures or draws any text.
void registerFont();
// The icon font for a symbol drawn at `size` (points as logical pixels, like text).
[[nodiscard]] QFont font(qreal size);
// The square a symbol of `size` takes.
[[nodiscard]] qreal extent(qreal size);

// Draws `symbol` centred in `box`.
void draw(QPainter &painter, const QRectF &box, const QString &symbol, qreal size,
          const QColor &color);
[[nodiscard]] QPixmap pixmap(const QString &symbol, qreal size, const QColor &color,
                             qreal devicePixelRatio = 1.0);
// For actions and stock widgets: the symbol at 1x and 2x.
[[nodiscard]] QIcon icon(const QString &symbol, qreal size, const QColor &color);

// The symbol of a step kind, everywhere a kind is drawn.
[[nodiscard]] QString forStep(StepType type);

} // namespace Icons
