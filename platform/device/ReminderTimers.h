#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/device/Notifications.h"

namespace platform::device {

// Reminders that fire after the app has closed, the desktop's way. Where a systemd user session
// runs, each scheduled notification N gets a timer, brightbrush-reminder-N.timer, that starts
// brightbrush-reminder-N.service, a oneshot running `brightbrush --notify N`. Elsewhere an XDG
// autostart entry starts `brightbrush --wait-reminders` at login, which waits for the next one.
class ReminderTimers {
public:
    struct Config {
        // ~/.config/systemd/user and ~/.config/autostart ($XDG_CONFIG_HOME).
        std::filesystem::path unitDir;
        std::filesystem::path autostartDir;
        // The program the desktop starts, and the data root it reads the schedule from.
        std::filesystem::path executable;
        std::filesystem::path dataRoot;
        // Whether a systemd user session runs; without one the autostart entry stands in.
        bool systemd = false;
        // Runs `systemctl --user ARGS...`.
        std::function<Status(const std::vector<std::string>&)> systemctl;
        // Starts the waiter now, so that reminders fire before the next login too.
        std::function<Status(const std::vector<std::string>&)> startWaiter;
    };

    // This user's desktop: the folders of $XDG_CONFIG_HOME, this program, the data root.
    static Config DesktopConfig();

    explicit ReminderTimers(Config config) : config_(std::move(config)) {}

    // Brings the desktop's reminders in line with the schedule: writes the units or the entry of
    // what is scheduled, removes those of what is not.
    Status Sync(const std::vector<ScheduledNotification>& scheduled);

    // The timer's calendar expression: daily at the fire time's hour, minute and second, or once
    // at its date and time; empty for any other repeat.
    static std::string OnCalendar(const Notification& notification);
    static std::string UnitName(int id, std::string_view kind);

private:
    Status SyncTimers(const std::vector<ScheduledNotification>& scheduled);
    Status SyncAutostart(const std::vector<ScheduledNotification>& scheduled);
    std::vector<std::string> Command(std::vector<std::string> arguments) const;

    Config config_;
};

}  // namespace platform::device
