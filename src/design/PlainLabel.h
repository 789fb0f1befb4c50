#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QLabel;
class QWidget;

// Stock labels that show their text exactly as written, for the few places a QLabel is still
// wanted (selectable text, the windows in the desktop's own look). A stock label reads a text
// that looks like markup as rich text, and text from the backend or the user must never be
// read that way, so every stock label of ours comes from here; painted text is a TextView.
[[nodiscard]] QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color,
                                 QWidget *parent = nullptr);
// In a colour role of the window's palette, for the windows in the desktop's own look.
[[nodiscard]] QLabel *plainLabel(const QString &text, const QFont &font, QPalette::ColorRole role,
                                 QWidget *parent = nullptr);
