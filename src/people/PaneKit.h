#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Pieces the people picker's panes share.
namespace PaneKit {

// Plain text that wraps onto as many lines as it needs.
[[nodiscard]] QLabel *wrapped(const QString &text, const QFont &font, const QColor &color);
// A symbol before a wrapping text, both in `color`: errors, warnings and notes.
[[nodiscard]] QWidget *notice(const QString &symbol, const QString &text, const QColor &color,
                              qreal size);
// The card ground of the panes' lists and editors: surface fill, line border inside.
void paintCard(QWidget *widget, qreal radius);

} // namespace PaneKit
