#pragma once

#include <QObject>

#include <functional>

// The process's first frame on screen. Work the first frame does not show (buses, the tray,
// desktop settings that arrive later anyway) waits for it; once it is drawn, or where no window
// announced one, the work runs at once.
namespace FirstFrame {

// A window will draw the first frame and say so with drawn(). Should it not be painted within
// two seconds, what waits runs all the same.
void expect();
// The first frame is on screen: what waited runs now (in the order it was handed in).
void drawn();
// Whether work handed in now runs at once.
[[nodiscard]] bool isDrawn();
// Runs `work` once the first frame is drawn, at once if it already is. Work whose `context`
// is gone by then is dropped; a null context keeps it.
void after(QObject *context, std::function<void()> work);

} // namespace FirstFrame
