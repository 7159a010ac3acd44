#pragma once

#include <filesystem>
#include <optional>

#include "platform/base/DateTime.h"
#include "platform/device/Notifications.h"

namespace app {

// The desktop side of the daily reminders: the running app hands its schedule to the desktop
// (systemd user timers, or an autostart waiter), and the two small modes the desktop starts the
// program in announce one when it is due, with the app still closed.
class Reminders {
public:
    // The app's reminders go to the desktop from now on, announced with the pack's icon.
    static void Install(platform::device::Notifications& notifications, const std::filesystem::path& assetRoot);

    // `brightbrush --notify N`: shows reminder N when it is scheduled and allowed, and opens the
    // app when the user clicks it. The exit code.
    static int Notify(int id, const std::filesystem::path& assetRoot);
    // `brightbrush --wait-reminders`: announces each reminder as it falls due until none is left
    // scheduled; a second waiter for the same data ends at once. The exit code.
    static int Wait(const std::filesystem::path& assetRoot);

    // The newest time the notification fell due at or before `now` and after `after`; none when
    // it has not fallen due in that span.
    static std::optional<platform::DateTime> LatestDue(const platform::device::Notification& notification,
                                                       platform::DateTime after, platform::DateTime now);
};

}  // namespace app
