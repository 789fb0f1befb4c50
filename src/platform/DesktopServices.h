#pragma once

// Makes the desktop's own notifications, launcher badge and URL opening the defaults behind
// Notifier::shared(), Badge::shared() and UrlOpener::shared(). The app installs them once at
// start; code below the desktop layer only ever sees the interfaces.
namespace DesktopServices {
// Installs them without a bus yet, so nothing waits for one before the first frame.
void install();
// Puts the notifications and the badge on the session bus (once; after the first frame). They
// take it by themselves if they are used before.
void attachBus();
} // namespace DesktopServices
