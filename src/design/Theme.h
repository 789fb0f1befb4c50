#pragma once

#include <QColor>
#include <QPalette>

// The one source of colour for the dark interface. Each entry is made once, on first use, and
// shared afterwards; screens name an entry instead of writing a colour.
namespace Theme {

const QColor &bg0();
const QColor &bg();
const QColor &card();
const QColor &selected();
const QColor &bg4();
const QColor &surface();
const QColor &surfaceRaised();
const QColor &rowHover();
const QColor &line();
const QColor &lineStrong();
const QColor &text();
const QColor &text2();
const QColor &text3();
const QColor &text4();
const QColor &blue();
const QColor &blueHover();
const QColor &bluePressed();
const QColor &blueWeak();
const QColor &blueLine();
const QColor &green();
const QColor &orange();
const QColor &red();
const QColor &series2();
const QColor &series3();
const QColor &grid();
const QColor &tooltip();

// The ring that marks the control the keyboard has reached: this wide, in the accent, just
// outside the control's shape, with corners that follow it.
inline constexpr qreal focusRingWidth = 2;
// Between the ring and a control filled with the accent, so that the ring stands apart from it.
inline constexpr qreal focusRingGap = 2;

// `color` at `opacity` times its own alpha: tints such as a filled tag's ground.
[[nodiscard]] QColor withOpacity(const QColor &color, qreal opacity);
// The colour `amount` of the way from `from` to `to` (clamped to 0...1), alpha included: looks
// that move between two states.
[[nodiscard]] QColor blend(const QColor &from, const QColor &to, double amount);

// The dark palette stock widgets (menus, scroll bars, dialogs, line edits) draw with.
[[nodiscard]] const QPalette &palette();

} // namespace Theme
