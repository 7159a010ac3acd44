#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Result.h"

struct _GDBusConnection;

namespace platform::device {

// Shows a notification the freedesktop way: org.freedesktop.Notifications on the session bus,
// with the app's name and icon, and a default action so that clicking it can open the app.
class DesktopNotifier {
public:
    // A shown notification: the server's id for it and the bus connection its answers come on.
    struct Shown {
        uint32_t id = 0;
        std::shared_ptr<_GDBusConnection> bus;
    };

    // `icon` is an icon name of the desktop's theme or an absolute path to a picture.
    static Result<Shown> Show(const std::string& appName, const std::string& icon, const std::string& title,
                              const std::string& text);
    // Waits until the user clicks the notification (true), or it is closed or `limit` passes
    // (false).
    static bool WaitForClick(const Shown& shown, std::chrono::seconds limit);
};

}  // namespace platform::device
