#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// Labels that show their text exactly as written. A stock label reads a text that looks like
// markup as rich text, and text from the backend or the user must never be read that way, so
// every label of ours comes from here.
[[nodiscard]] QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color,
                                 QWidget *parent = nullptr);
// In a colour role of the window's palette, for the windows in the desktop's own look.
[[nodiscard]] QLabel *plainLabel(const QString &text, const QFont &font, QPalette::ColorRole role,
                                 QWidget *parent = nullptr);
// Breaking onto as many lines as the text needs, and never squeezed below them.
[[nodiscard]] QLabel *wrappingLabel(const QString &text, const QFont &font, const QColor &color,
                                    QWidget *parent = nullptr);
// The same, set from the top left: names, messages, notes and explanations in columns.
[[nodiscard]] QLabel *wrappedLabel(const QString &text, const QFont &font, const QColor &color,
                                   QWidget *parent = nullptr);
