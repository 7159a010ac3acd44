/*
 * Announces scheduled reminders as desktop notifications. Install connects the running app's
 * schedule to the desktop timers, while Notify and Wait work from the schedule file in the data
 * root, which is how they learn what the app planned. Notify announces one entry by its id; Wait
 * polls the file and lets LatestDue decide what has newly fallen due.
 */
#include "app/Reminders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopNotifier.h"
#include "platform/device/Paths.h"
#include "platform/device/Permissions.h"
#include "platform/device/Process.h"
#include "platform/device/ReminderTimers.h"

namespace app {
namespace {

namespace device = platform::device;
using platform::DateTime;
using platform::Log;

// A reminder announced this much after its time (the computer woke from sleep) is not announced.
constexpr int64_t LateLimitTicks = 5 * DateTime::TicksPerMinute;
// How long a shown reminder waits for a click before its process ends.
constexpr std::chrono::minutes ClickWait{10};

// Falls back to a bare icon name when the path cannot be made absolute or no file is there.
std::string IconOf(const std::filesystem::path& assetRoot) {
    std::error_code error;
    const std::filesystem::path icon = std::filesystem::absolute(assetRoot / "App" / "AppIcon.png", error);
    return !error && std::filesystem::exists(icon, error) ? icon.string() : "brightbrush";
}

// Loads the schedule from the data root into a new object. Entries are used by reference, so
// callers keep the object alive while they read them.
std::unique_ptr<device::Notifications> ReadSchedule() {
    return std::make_unique<device::Notifications>(device::Paths::DataRoot() / "notifications.json",
                                                   device::Permissions::Shared());
}

}  // namespace

void Reminders::Install(device::Notifications& notifications, const std::filesystem::path& assetRoot) {
    notifications.SetIcon(IconOf(assetRoot));
    // The scheduler callback outlives this function and shares ownership of the timers, which
    // keeps them alive for as long as it is installed.
    auto timers = std::make_shared<device::ReminderTimers>(device::ReminderTimers::DesktopConfig());
    notifications.SetScheduler(
        [timers](const std::vector<device::ScheduledNotification>& scheduled) { return timers->Sync(scheduled); });
}

int Reminders::Notify(int id, const std::filesystem::path& assetRoot) {
    std::unique_ptr<device::Notifications> schedule = ReadSchedule();
    const auto& scheduled = schedule->Scheduled();
    auto entry = std::find_if(scheduled.begin(), scheduled.end(),
                              [&](const device::ScheduledNotification& e) { return e.id == id; });
    // A timer left behind by a schedule that changed meanwhile announces nothing.
    if (entry == scheduled.end() || !schedule->IsGranted()) return 0;
    const device::Notification& n = entry->notification;
    platform::Result<device::DesktopNotifier::Shown> shown =
        device::DesktopNotifier::Show("Brightbrush", IconOf(assetRoot), n.title, n.text);
    if (!shown) {
        Log::Error(shown.error());
        return 1;
    }
    // Blocks for up to ClickWait. A click whose app start fails is only logged: the reminder
    // itself was shown, so the exit code stays 0.
    if (device::DesktopNotifier::WaitForClick(*shown, ClickWait)) {
        std::error_code error;
        // The link names the running executable however it was started, and `--data-dir` makes the
        // opened app use the same data as this process.
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (platform::Status opened =
                device::Process::StartDetached({self.string(), "--data-dir", device::Paths::DataRoot().string()});
            !opened)
            Log::Error("cannot open the app: " + opened.error());
    }
    return 0;
}

int Reminders::Wait(const std::filesystem::path& assetRoot) {
    const std::filesystem::path lockFile = device::Paths::DataRoot() / "reminders.lock";
    // The descriptor stays open on purpose: the lock lasts until the process ends. O_CLOEXEC keeps
    // a program started from here from inheriting it and holding the lock on.
    const int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) return 0;  // another waiter serves this data
    const std::string icon = IconOf(assetRoot);
    platform::Result<DateTime> started = platform::Clock::Current().LocalNow();
    if (!started) return 1;
    // The last due time dealt with for each reminder id. Together with the start time it is the
    // lower bound for the next round, so a 09:00 reminder found at 09:00:10 is not found again at
    // 09:00:30.
    std::map<int, DateTime> announced;
    while (true) {
        // Read anew each round: the app changes the schedule while the waiter runs.
        std::unique_ptr<device::Notifications> schedule = ReadSchedule();
        if (schedule->Scheduled().empty()) return 0;
        platform::Result<DateTime> now = platform::Clock::Current().LocalNow();
        if (!now) return 1;
        for (const device::ScheduledNotification& entry : schedule->Scheduled()) {
            DateTime after = *started;
            if (auto it = announced.find(entry.id); it != announced.end() && it->second > after) after = it->second;
            std::optional<DateTime> due = LatestDue(entry.notification, after, *now);
            if (!due) continue;
            // Recorded before the checks below, so a due time that is too late, not permitted or
            // fails to show is dropped, not tried again next round.
            announced[entry.id] = *due;
            if (now->Ticks() - due->Ticks() > LateLimitTicks || !schedule->IsGranted()) continue;
            platform::Result<device::DesktopNotifier::Shown> shown =
                device::DesktopNotifier::Show("Brightbrush", icon, entry.notification.title, entry.notification.text);
            if (!shown) Log::Warning(shown.error());
        }
        std::this_thread::sleep_for(std::chrono::seconds(20));
    }
}

std::optional<DateTime> Reminders::LatestDue(const device::Notification& n, DateTime after, DateTime now) {
    const int64_t first = n.fireTime.Ticks();
    if (first > now.Ticks()) return std::nullopt;
    int64_t latest = first;
    // Integer division counts the whole intervals passed. First due on day 1 at 09:00, repeating
    // daily, now day 3 at 10:00: 49 h / 24 h gives 2, so the latest is day 3 at 09:00. Without a
    // repeat it stays the first time.
    if (n.repeatIntervalTicks > 0) latest += (now.Ticks() - first) / n.repeatIntervalTicks * n.repeatIntervalTicks;
    if (latest <= after.Ticks()) return std::nullopt;
    return DateTime(latest, now.Kind());
}

}  // namespace app
