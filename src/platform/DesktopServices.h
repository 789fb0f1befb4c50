#pragma once

// Makes the desktop's own notifications, launcher badge and URL opening the defaults behind
// Notifier::shared(), Badge::shared() and UrlOpener::shared(). The app installs them once at
// start; code below the desktop layer only ever sees the interfaces.
namespace DesktopServices {
void install();
}
