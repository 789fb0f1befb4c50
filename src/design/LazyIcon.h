#pragma once

#include <QIcon>

#include <functional>

// An icon made only when it is first drawn, measured or asked for its sizes: a picture built at
// start-up (a window icon, a button that shows only when room runs out) costs nothing until then.
namespace LazyIcon {

[[nodiscard]] QIcon make(std::function<QIcon()> maker);

} // namespace LazyIcon
