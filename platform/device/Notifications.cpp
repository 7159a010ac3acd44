/*
 * Keeps notification channels and scheduled reminders in memory, mirrors them to one JSON file and
 * works out when each is due. Send converts the fire time to local time, stores the entry and
 * saves. Tick does little until the cached earliest time, nextDue_, is reached; then it removes or
 * reschedules the due entries and announces them. A scheduler, if set, is handed the whole list on
 * a later Tick and does the announcing instead. A change to scheduled_ must therefore be followed
 * by both a refreshed nextDue_ and a Save, which also marks the list for handing over.
 */
#include "platform/device/Notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/JsonInteger.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopNotifier.h"
#include "platform/device/Paths.h"

namespace platform::device {

// Built on the first call, which fixes the file's path and loads the schedule for the rest of the
// run.
Notifications& Notifications::Shared() {
    static Notifications shared(Paths::DataRoot() / "notifications.json", Permissions::Shared());
    return shared;
}

// The default announcer captures `this`, so it is bound to this object's address.
Notifications::Notifications(std::filesystem::path scheduleFile, const Permissions& permissions)
    : file_(std::move(scheduleFile)),
      permissions_(permissions),
      announcer_([this](const ScheduledNotification& entry) { AnnounceOnDesktop(entry); }) {
    Load();
}

// Reads into local lists and moves them into the members only after the last entry has parsed, so
// one bad entry never leaves half a schedule behind.
void Notifications::Load() {
    std::error_code error;
    // No file is the normal first start. The error_code overload keeps a failed check from
    // throwing; it counts as no file.
    if (!std::filesystem::exists(file_, error)) return;
    Result<std::string> text = AtomicFile::Read(file_);
    // An unreadable file stays where it is; setting aside is for one that was read but does not
    // parse or fit.
    if (!text) {
        Log::Warning("notification schedule unreadable: " + text.error());
        return;
    }
    try {
        const nlohmann::json json = nlohmann::json::parse(*text);
        // A member that is missing keeps its default (a required one has none); one that is there
        // must be a whole number in range.
        const auto integer = [](const nlohmann::json& object, const char* name, std::optional<std::int64_t> fallback,
                                std::int64_t min, std::int64_t max) {
            const auto member = object.find(name);
            if (member == object.end() && fallback) return *fallback;
            if (member != object.end())
                if (const auto value = JsonInteger(*member, min, max)) return *value;
            // Caught by the handler below, so one number out of range discards the whole file, not
            // just its entry.
            throw std::out_of_range(std::string("\"") + name + "\" is not a whole number in range");
        };
        // An empty fallback, which makes a missing member throw.
        constexpr std::optional<std::int64_t> Required;
        constexpr std::int64_t IntMax = std::numeric_limits<int>::max();
        std::vector<NotificationChannel> channels;
        for (const nlohmann::json& item : json.at("channels"))
            channels.push_back(
                {item.at("id").get<std::string>(), item.value("name", std::string()),
                 item.value("description", std::string()),
                 static_cast<int>(integer(item, "importance", 3, std::numeric_limits<int>::min(), IntMax))});
        std::vector<ScheduledNotification> scheduled;
        // Accepts any int but raises it to at least 1, so a stored -5 becomes 1.
        int nextId =
            std::max<int>(1, static_cast<int>(integer(json, "nextId", 1, std::numeric_limits<int>::min(), IntMax)));
        for (const nlohmann::json& item : json.at("notifications")) {
            ScheduledNotification entry;
            // One below the largest int, so that `entry.id + 1` further down cannot overflow.
            entry.id = static_cast<int>(integer(item, "id", Required, 1, IntMax - 1));
            entry.channelId = item.at("channelId").get<std::string>();
            Notification& n = entry.notification;
            n.title = item.value("title", std::string());
            n.text = item.value("text", std::string());
            n.smallIcon = item.value("smallIcon", std::string());
            n.largeIcon = item.value("largeIcon", std::string());
            const int64_t fireTicks = integer(item, "fireTime", Required, 0, DateTime::MaxTicks);
            n.repeatIntervalTicks = integer(item, "repeatInterval", 0, 0, DateTime::MaxTicks);
            n.fireTime = DateTime(fireTicks, DateKind::Local);
            // Keeps new ids clear of loaded ones even if the stored counter lags: "nextId" 3 with
            // an entry 7 gives 8.
            nextId = std::max(nextId, entry.id + 1);
            scheduled.push_back(std::move(entry));
        }
        channels_ = std::move(channels);
        scheduled_ = std::move(scheduled);
        nextId_ = nextId;
    } catch (const std::exception& failure) {
        Log::Warning("notification schedule " + file_.string() + " is damaged (" + failure.what() +
                     "); set aside, starting empty");
        if (Status aside = AtomicFile::SetAside(file_); !aside) Log::Warning(aside.error());
    }
    // Also runs after a damaged file, where the empty schedule leaves nextDue_ unset.
    UpdateNextDue();
}

void Notifications::Save() const {
    nlohmann::ordered_json json;
    json["nextId"] = nextId_;
    json["channels"] = nlohmann::ordered_json::array();
    for (const NotificationChannel& channel : channels_)
        json["channels"].push_back({{"id", channel.id},
                                    {"name", channel.name},
                                    {"description", channel.description},
                                    {"importance", channel.importance}});
    json["notifications"] = nlohmann::ordered_json::array();
    for (const ScheduledNotification& entry : scheduled_) {
        const Notification& n = entry.notification;
        json["notifications"].push_back({{"id", entry.id},
                                         {"channelId", entry.channelId},
                                         {"title", n.title},
                                         {"text", n.text},
                                         {"smallIcon", n.smallIcon},
                                         {"largeIcon", n.largeIcon},
                                         {"fireTime", n.fireTime.Ticks()},
                                         {"repeatInterval", n.repeatIntervalTicks}});
    }
    // Texts come from the app's data; a stray invalid byte is replaced rather than losing the save.
    const std::string text = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // The schedule stays in force for this run even when the disk refuses it.
    if (Status saved = AtomicFile::Write(file_, text); !saved)
        Log::Warning("notification schedule not saved: " + saved.error());
    // Only marks the list, so several changes between two Ticks reach the scheduler as one
    // hand-over. It is set whether or not the write succeeded.
    handPending_ = scheduler_ != nullptr;
}

void Notifications::SetScheduler(Scheduler scheduler) {
    scheduler_ = std::move(scheduler);
    // Reminders already loaded reach a new scheduler without waiting for a change. An empty
    // function clears the mark and gives announcing back to announcer_.
    handPending_ = scheduler_ != nullptr;
}

void Notifications::HandToScheduler() {
    if (!handPending_ || !scheduler_) return;
    // Cleared before the call, so a Save made from inside the scheduler marks the list again. A
    // refused list is not offered again until the next Save or SetScheduler.
    handPending_ = false;
    if (Status handed = scheduler_(scheduled_); !handed)
        Log::Warning("the desktop did not take the reminders: " + handed.error());
}

Status Notifications::RegisterChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) return Error{"a notification channel needs an id"};
    auto existing = std::find_if(channels_.begin(), channels_.end(),
                                 [&](const NotificationChannel& c) { return c.id == channel.id; });
    // Registering a known id replaces the channel in place, so repeating it at every start adds no
    // duplicates.
    if (existing != channels_.end()) *existing = channel;
    else channels_.push_back(channel);
    Save();
    return Status::Ok();
}

bool Notifications::IsGranted() const { return permissions_.IsGranted(Permission::NOTIFICATIONS); }

// All checks come before the id is drawn, so a refused request changes nothing. A fire time
// already past is accepted and comes due at the next Tick that can read the local time.
Result<int> Notifications::Send(const Notification& notification, std::string_view channelId) {
    if (std::none_of(channels_.begin(), channels_.end(),
                     [&](const NotificationChannel& c) { return c.id == channelId; }))
        return Error{"no notification channel \"" + std::string(channelId) + "\""};
    if (notification.repeatIntervalTicks < 0) return Error{"a notification cannot repeat backwards in time"};
    if (notification.repeatIntervalTicks > DateTime::MaxTicks)
        return Error{"a notification cannot repeat beyond the end of the calendar"};
    std::optional<DateTime> fire = ToLocal(notification.fireTime);
    if (!fire) return Error{"the local time zone is unknown"};
    ScheduledNotification entry{nextId_++, std::string(channelId), notification};
    entry.notification.fireTime = *fire;
    scheduled_.push_back(std::move(entry));
    UpdateNextDue();
    Save();
    return scheduled_.back().id;
}

void Notifications::CancelAll() {
    nextDue_.reset();
    // With nothing to cancel nothing is written: the app cancels first thing at every start,
    // before it knows whether the disk has room.
    if (scheduled_.empty()) return;
    // Channels and nextId_ stay, so later reminders do not reuse cancelled ids.
    scheduled_.clear();
    Save();
}

int Notifications::Tick() {
    // Comes before the clock is read, so an unreadable clock does not hold back the hand-over. The
    // overload's own call then normally finds the mark cleared.
    HandToScheduler();
    Result<DateTime> now = Clock::Current().LocalNow();
    if (!now) return 0;
    return Tick(*now);
}

// Returns how many entries came due, which includes those not announced because permission is
// missing or a scheduler is set.
int Notifications::Tick(DateTime now) {
    HandToScheduler();
    if (!nextDue_) return 0;
    std::optional<DateTime> local = ToLocal(now);
    if (!local || *local < *nextDue_) return 0;

    const bool granted = IsGranted();
    std::vector<ScheduledNotification> due;
    std::vector<ScheduledNotification> kept;
    for (ScheduledNotification& entry : scheduled_) {
        Notification& n = entry.notification;
        if (n.fireTime > *local) {
            kept.push_back(std::move(entry));
            continue;
        }
        // A copy, because a repeating entry is still needed below; the copy keeps the fire time
        // that was reached.
        due.push_back(entry);
        if (n.repeatIntervalTicks > 0) {
            // Both times and the interval are at most MaxTicks, so the sum cannot overflow; a next
            // time past the end of the calendar never comes.
            const int64_t late = local->Ticks() - n.fireTime.Ticks();
            // Jumps to the first repeat after now. With fire time 100, interval 30 and now 175,
            // late is 75, 75 / 30 + 1 is 3, and next is 190, so missed repeats are announced once.
            // Exactly on time, late is 0 and next is 130.
            const int64_t next = n.fireTime.Ticks() + (late / n.repeatIntervalTicks + 1) * n.repeatIntervalTicks;
            if (next <= DateTime::MaxTicks) {
                n.fireTime = DateTime(next, DateKind::Local);
                kept.push_back(std::move(entry));
            }
        }
    }
    // The loop has moved entries out of scheduled_, so it must be replaced before anything reads
    // it again.
    scheduled_ = std::move(kept);
    UpdateNextDue();
    Save();
    // Announced after the schedule is saved, so an announcer that reschedules sees a settled state.
    // A desktop scheduler announces them itself.
    if (granted && announcer_ && !scheduler_)
        for (const ScheduledNotification& entry : due) announcer_(entry);
    return static_cast<int>(due.size());
}

void Notifications::UpdateNextDue() {
    // Reset first, so an empty schedule leaves no due time and Tick returns early.
    nextDue_.reset();
    for (const ScheduledNotification& entry : scheduled_)
        if (!nextDue_ || entry.notification.fireTime < *nextDue_) nextDue_ = entry.notification.fireTime;
}

// Any kind but UTC is taken as local already and only relabelled. UTC is shifted by the offset the
// clock reports: at +2 hours, 10:00 becomes 12:00. Without an offset Send fails, while Tick leaves
// the schedule untouched.
std::optional<DateTime> Notifications::ToLocal(DateTime time) {
    if (time.Kind() != DateKind::Utc) return time.WithKind(DateKind::Local);
    Result<int64_t> offset = Clock::Current().LocalOffsetTicks();
    if (!offset) return std::nullopt;
    return time.AddTicks(*offset).WithKind(DateKind::Local);
}

void Notifications::AnnounceOnDesktop(const ScheduledNotification& entry) const {
    const Notification& n = entry.notification;
    // `shown` holds the only reference to the bus connection, which thus closes on return; no
    // click is awaited here.
    Result<DesktopNotifier::Shown> shown = DesktopNotifier::Show("Brightbrush", icon_, n.title, n.text);
    if (!shown) Log::Warning(shown.error());
    // Logged even when the desktop refused, so the text is not lost.
    Log::Info("notification: " + n.title + ": " + n.text);
}

}  // namespace platform::device
