#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Result.h"
#include "platform/device/Permissions.h"

namespace platform::device {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
};

struct Notification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    // Local wall-clock time of the first announcement; a UTC time is turned into local time.
    DateTime fireTime;
    // Ticks between announcements; 0 announces once.
    int64_t repeatIntervalTicks = 0;
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    Notification notification;
};

// Scheduled local notifications, for a desktop. The channels and the schedule persist in a JSON
// file in the data root ("notifications.json"), replaced atomically on every change, so reminders
// survive a restart. The app calls Tick every frame or second, and each due notification is
// announced once (on the desktop's notification service, else in the log) while the notification
// permission is granted. Repeats move on to the next time after now, so a sleep over several days
// announces once, not once per missed day. With a desktop scheduler set, the schedule is handed
// to it at the next Tick after it changed (one hand-over for all the changes of a frame: each
// costs the desktop a reload of its timers) and the desktop announces what is due, also after
// the app has closed; Tick then only moves the schedule on. Main thread only.
class Notifications {
public:
    using Announcer = std::function<void(const ScheduledNotification&)>;
    using Scheduler = std::function<Status(const std::vector<ScheduledNotification>&)>;

    // The app's schedule, in Paths::DataRoot() / "notifications.json", with Permissions::Shared().
    static Notifications& Shared();

    // Reads the schedule; a damaged file is set aside as "<name>.damaged" and the schedule
    // starts empty.
    Notifications(std::filesystem::path scheduleFile, const Permissions& permissions);

    // Adds a channel or replaces the one with the same id.
    Status RegisterChannel(const NotificationChannel& channel);
    const std::vector<NotificationChannel>& Channels() const { return channels_; }

    bool IsGranted() const;

    // Schedules a notification on a registered channel; its id.
    Result<int> Send(const Notification& notification, std::string_view channelId);
    void CancelAll();
    const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }

    // Announces what is due at `now` (local, or UTC turned local by the current clock's offset);
    // how many were due.
    int Tick(DateTime now);
    // Tick at the current clock's local time.
    int Tick();

    // Replaces the desktop announcement (tests, an in-app banner).
    void SetAnnouncer(Announcer announcer) { announcer_ = std::move(announcer); }
    // Hands the schedule to the desktop at the next Tick, and after every change (see
    // ReminderTimers).
    void SetScheduler(Scheduler scheduler);
    // The icon of desktop announcements: a theme's icon name or a picture's absolute path.
    void SetIcon(std::string icon) { icon_ = std::move(icon); }
    // Shows one notification on the desktop's notification service, else in the log.
    void AnnounceOnDesktop(const ScheduledNotification& notification) const;

private:
    void Load();
    void Save() const;
    void UpdateNextDue();
    void HandToScheduler();
    static std::optional<DateTime> ToLocal(DateTime time);

    std::filesystem::path file_;
    const Permissions& permissions_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    int nextId_ = 1;
    std::optional<DateTime> nextDue_;
    Announcer announcer_;
    Scheduler scheduler_;
    // The schedule changed since it was last handed to the scheduler.
    mutable bool handPending_ = false;
    std::string icon_ = "brightbrush";
};

}  // namespace platform::device
