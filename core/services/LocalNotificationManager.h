#pragma once

#include <string>
#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/scene/Singleton.h"

namespace platform::device {
struct Notification;
}

namespace core {

// The daily brushing reminders, on the desktop's notification schedule (kept across restarts,
// announced through the desktop's notifications). Callers cancel all before scheduling anew, so
// at most three are scheduled. A failing notification call is logged: permission then reads as
// not granted and nothing is scheduled.
class LocalNotificationManager : public platform::scene::Singleton<LocalNotificationManager> {
public:
    static constexpr std::string_view ChannelId = "channelId";

    bool IsGranted();
    // Reports success without asking: the real state comes only from IsGranted.
    bool RequestPermission() { return true; }
    // Registers the one channel, once per run.
    void InitializeIfNeed();
    // One reminder every day at hour:minute, the first at the next such time.
    void ReserveNotification(int hour, int minute);
    // Cancels every scheduled and shown reminder.
    void RemoveNotification();

    // Today at hour:minute:00, or tomorrow when that is earlier than `now` (local).
    static platform::DateTime FireTime(platform::DateTime now, int hour, int minute);
    // The reminder for hour:minute fired from `now`: its title, text, icons and daily repeat.
    static platform::device::Notification MakeNotification(platform::DateTime now, int hour, int minute);

private:
    friend class platform::scene::Singleton<LocalNotificationManager>;
    LocalNotificationManager() = default;

    static inline bool _isInitialized = false;
};

}  // namespace core
