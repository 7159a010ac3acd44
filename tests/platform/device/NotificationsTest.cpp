/*
 * Checks a notification schedule kept in a JSON file: entries are sent to a registered channel,
 * saved, announced by Tick when due, then moved on or dropped. Each test has its own folder, and a
 * second Make() on the same file stands for a restart of the app. Tick drives both the
 * announcements and the hand-over to the desktop's scheduler. It takes the time as an argument or,
 * without one, from the current clock.
 */
#include "platform/device/Notifications.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/Clock.h"

namespace platform::device {
namespace {

constexpr int64_t Hour = DateTime::TicksPerHour;

class NotificationsTest : public ::testing::Test {
protected:
    // The folder is named after the running test and emptied, so neither another test nor an
    // earlier run leaves a schedule to be loaded.
    static std::filesystem::path FreshDir() {
        std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "notifications" /
                                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    // A daily reminder at a local time, on the app's channel.
    static Notification Daily(DateTime localFire, std::string title = "Push") {
        // The braces fill Notification by position, so reordering its fields would silently shift
        // these values.
        return Notification{
            std::move(title),     "Brush at 7:00", "icon_0", "icon_1", localFire.WithKind(DateKind::Local),
            DateTime::TicksPerDay};
    }
    static NotificationChannel AppChannel() { return {"channelId", " ", " ", 4}; }

    // Each call builds a new object over the same file and permissions. The announcer captures the
    // fixture and not the local object, so it stays valid after the return.
    Notifications Make() {
        Notifications notifications(file_, permissions_);
        notifications.SetAnnouncer(
            [this](const ScheduledNotification& n) { announced_.push_back(n.notification.title); });
        return notifications;
    }

    // Members are initialised in the order they are declared: the folder must be emptied before
    // the paths are built from it and `permissions_` is set up on its file.
    std::filesystem::path dir_ = FreshDir();
    std::filesystem::path file_ = dir_ / "notifications.json";
    Permissions permissions_{dir_ / "permissions.json"};
    std::vector<std::string> announced_;
};

TEST_F(NotificationsTest, ScheduleSurvivesARestartAndCancelAllEmptiesIt) {
    {
        // The block ends this object before the next one is made, so the second knows only what
        // reached the file.
        Notifications notifications = Make();
        ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
        ASSERT_TRUE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0)), "channelId").ok());
        ASSERT_TRUE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 19, 30, 0)), "channelId").ok());
    }
    Notifications reloaded = Make();
    ASSERT_EQ(reloaded.Channels().size(), 1u);
    EXPECT_EQ(reloaded.Channels()[0].importance, 4);
    EXPECT_EQ(reloaded.Channels()[0].name, " ");
    ASSERT_EQ(reloaded.Scheduled().size(), 2u);
    const Notification& second = reloaded.Scheduled()[1].notification;
    EXPECT_EQ(second.fireTime, DateTime::FromCivil(2026, 1, 2, 19, 30, 0));
    EXPECT_EQ(second.repeatIntervalTicks, DateTime::TicksPerDay);
    EXPECT_EQ(second.largeIcon, "icon_1");
    Result<int> next = reloaded.Send(Daily(DateTime::FromCivil(2026, 1, 3, 8, 0, 0)), "channelId");
    ASSERT_TRUE(next.ok());
    EXPECT_GT(*next, reloaded.Scheduled()[1].id) << "ids are not reused after a restart";

    reloaded.CancelAll();
    EXPECT_TRUE(reloaded.Scheduled().empty());
    // No Tick ran after CancelAll, so cancelling saves the empty schedule by itself.
    EXPECT_TRUE(Make().Scheduled().empty());
}

// The desktop's scheduler reloads its timers on every hand-over: the changes of one frame reach
// it once, at the frame's Tick, as the schedule then stands, and a Tick without changes hands
// nothing.
TEST_F(NotificationsTest, TheDesktopGetsTheScheduleOnceAFrameAtTheTick) {
    Notifications notifications = Make();
    ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
    std::vector<size_t> handed;
    // The hook receives the whole schedule, not the changes; its size is enough to tell the
    // hand-overs apart.
    notifications.SetScheduler([&](const std::vector<ScheduledNotification>& scheduled) {
        handed.push_back(scheduled.size());
        return Status::Ok();
    });
    // Installing the scheduler hands nothing over by itself.
    EXPECT_TRUE(handed.empty());
    const DateTime morning = DateTime::FromCivil(2026, 1, 2, 7, 0, 0);
    notifications.CancelAll();
    ASSERT_TRUE(notifications.Send(Daily(morning), "channelId").ok());
    ASSERT_TRUE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 19, 30, 0)), "channelId").ok());
    EXPECT_TRUE(handed.empty());
    notifications.Tick(DateTime::FromCivil(2026, 1, 2, 6, 0, 0).WithKind(DateKind::Local));
    // One cancel and two sends came before this Tick, yet there is one hand-over, with both
    // entries. At 06:00 neither is due, so the hand-over does not depend on an announcement.
    EXPECT_EQ(handed, std::vector<size_t>{2});
    notifications.Tick(DateTime::FromCivil(2026, 1, 2, 6, 1, 0).WithKind(DateKind::Local));
    EXPECT_EQ(handed, std::vector<size_t>{2});
    notifications.CancelAll();
    notifications.Tick(DateTime::FromCivil(2026, 1, 2, 6, 2, 0).WithKind(DateKind::Local));
    // An emptied schedule is handed over too, as size 0; otherwise the desktop would keep timers
    // for cancelled reminders.
    EXPECT_EQ(handed, (std::vector<size_t>{2, 0}));
}

TEST_F(NotificationsTest, AnnouncesAtTheLocalTimeAndRepeatsDaily) {
    // Local time is UTC + 9 h: 07:00 local on 2 January is 22:00 UTC on 1 January.
    SimulatedClock clock(DateTime::FromCivil(2026, 1, 1, 21, 0, 0, DateKind::Utc), 9 * Hour);
    // Makes the simulated clock the current one for this test; Tick() without an argument reads
    // it.
    ScopedClock scoped(clock);
    Notifications notifications = Make();
    ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
    ASSERT_TRUE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0)), "channelId").ok());

    EXPECT_EQ(notifications.Tick(), 0);
    // 21:59:59 UTC is 06:59:59 local, one second early. The next step lands exactly on the fire
    // time, which already counts as due.
    clock.SetUtcNow(DateTime::FromCivil(2026, 1, 1, 21, 59, 59, DateKind::Utc));
    EXPECT_EQ(notifications.Tick(), 0);
    clock.SetUtcNow(DateTime::FromCivil(2026, 1, 1, 22, 0, 0, DateKind::Utc));
    EXPECT_EQ(notifications.Tick(), 1);
    EXPECT_EQ(notifications.Tick(), 0) << "announced once";
    EXPECT_EQ(announced_.size(), 1u);
    // The entry moves by its interval from the old fire time: 2 January 07:00 plus one day.
    EXPECT_EQ(notifications.Scheduled()[0].notification.fireTime, DateTime::FromCivil(2026, 1, 3, 7, 0, 0));

    // Four days asleep: one announcement, then the next morning after now.
    clock.SetUtcNow(DateTime::FromCivil(2026, 1, 6, 3, 0, 0, DateKind::Utc));
    // Tick accepts UTC as well and compares in local time. 03:00 UTC is 12:00 local on 6 January,
    // so the mornings of the 3rd to the 6th have passed and 07:00 on the 7th is the first one
    // ahead.
    EXPECT_EQ(notifications.Tick(clock.UtcNow()), 1);
    EXPECT_EQ(notifications.Scheduled()[0].notification.fireTime, DateTime::FromCivil(2026, 1, 7, 7, 0, 0));
    EXPECT_EQ(Make().Scheduled()[0].notification.fireTime, DateTime::FromCivil(2026, 1, 7, 7, 0, 0))
        << "the moved time is saved, so a restart does not announce again";
}

TEST_F(NotificationsTest, StaysQuietWithoutPermissionAndDropsOneOffsWhenDue) {
    Notifications notifications = Make();
    ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
    Notification once = Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0), "once");
    // An interval of zero marks a one-off.
    once.repeatIntervalTicks = 0;
    ASSERT_TRUE(notifications.Send(once, "channelId").ok());
    ASSERT_TRUE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0)), "channelId").ok());

    // The permission is changed after the sends and still takes effect, so it is looked up when
    // needed and not fixed at scheduling.
    permissions_.SetGranted(Permission::NOTIFICATIONS, false);
    EXPECT_FALSE(notifications.IsGranted());
    // Tick counts the entries that were due, not the announcements made: two here, although
    // nothing was announced.
    EXPECT_EQ(notifications.Tick(DateTime::FromCivil(2026, 1, 2, 7, 0, 0, DateKind::Local)), 2);
    EXPECT_TRUE(announced_.empty());
    // The one-off is gone and the daily one has moved to 3 January.
    ASSERT_EQ(notifications.Scheduled().size(), 1u);

    permissions_.SetGranted(Permission::NOTIFICATIONS, true);
    EXPECT_EQ(notifications.Tick(DateTime::FromCivil(2026, 1, 3, 7, 0, 0, DateKind::Local)), 1);
    // Only the daily reminder speaks up; the one-off that fell due while permission was off is not
    // made up for later.
    EXPECT_EQ(announced_, std::vector<std::string>{"Push"});
}

TEST_F(NotificationsTest, RefusesUnknownChannelsAndSetsDamagedSchedulesAside) {
    Notifications notifications = Make();
    // No channel is registered yet, so the same call that succeeds elsewhere is refused.
    EXPECT_FALSE(notifications.Send(Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0)), "channelId").ok());
    EXPECT_FALSE(notifications.RegisterChannel({"", " ", " ", 4}).ok());
    ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
    Notification backwards = Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0));
    // A negative interval would move the fire time backwards, so it could never get past the
    // present.
    backwards.repeatIntervalTicks = -1;
    EXPECT_FALSE(notifications.Send(backwards, "channelId").ok());

    Notification endless = Daily(DateTime::FromCivil(2026, 1, 2, 7, 0, 0));
    // MaxTicks itself is still accepted as an interval, as the last test shows; one tick more is
    // not.
    endless.repeatIntervalTicks = DateTime::MaxTicks + 1;
    EXPECT_FALSE(notifications.Send(endless, "channelId").ok());

    // Each text is valid JSON that breaks a rule of the schedule. The id 2147483647 is the largest
    // 32-bit int, so no higher one could follow it; 4294967297 is 2^32 + 1 and would turn into 1
    // if cut to 32 bits; 18446744073709551615 does not fit a signed 64-bit tick count.
    for (
        const char* damaged : {
            R"({"channels": [], "notifications": [{"id": 1, "channelId": "channelId", "fireTime": -5}]})",
            R"({"channels": [], "notifications": [{"id": 1, "channelId": "c", "fireTime": 0, "repeatInterval": 9000000000000000000}]})",
            R"({"channels": [], "notifications": [{"id": 2147483647, "channelId": "c", "fireTime": 0}]})",
            R"({"channels": [], "notifications": [{"id": 0, "channelId": "c", "fireTime": 0}]})",
            // Numbers that are not whole, or beyond the field's range, are damage too.
            R"({"channels": [], "notifications": [{"id": 1, "channelId": "c", "fireTime": 1e30}]})",
            R"({"channels": [], "notifications": [{"id": 1.5, "channelId": "c", "fireTime": 0}]})",
            R"({"channels": [], "notifications": [{"id": 4294967297, "channelId": "c", "fireTime": 0}]})",
            R"({"channels": [], "notifications": [{"id": 1, "channelId": "c", "fireTime": 18446744073709551615}]})",
            R"({"channels": [{"id": "c", "importance": 1e300}], "notifications": []})",
            R"({"nextId": 1e300, "channels": [], "notifications": [{"id": 1, "channelId": "c", "fireTime": 0}]})",
            R"([1, 2])",
        }) {
        // Removed before every round, or the file set aside in the round before would satisfy the
        // check below.
        std::filesystem::remove(file_.string() + ".damaged");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Make() reads it.
        std::ofstream(file_) << damaged;
        EXPECT_TRUE(Make().Scheduled().empty()) << damaged;
        EXPECT_TRUE(std::filesystem::exists(file_.string() + ".damaged")) << damaged;
    }
}

TEST_F(NotificationsTest, RepeatPastTheEndOfTheCalendarEndsAndOddTextStillSaves) {
    Notifications notifications = Make();
    ASSERT_TRUE(notifications.RegisterChannel(AppChannel()).ok());
    // The byte 0xff never occurs in valid UTF-8, so the title cannot go into JSON as it stands.
    Notification last = Daily(DateTime(DateTime::MaxTicks - Hour, DateKind::Local), "last \xff title");
    // The repeat would fall at MaxTicks - Hour + MaxTicks, beyond the last representable time. The
    // entry is therefore announced once and dropped instead of moved.
    last.repeatIntervalTicks = DateTime::MaxTicks;
    ASSERT_TRUE(notifications.Send(last, "channelId").ok());
    ASSERT_EQ(Make().Scheduled().size(), 1u) << "saved despite the invalid byte";

    EXPECT_EQ(notifications.Tick(DateTime(DateTime::MaxTicks, DateKind::Local)), 1);
    EXPECT_TRUE(notifications.Scheduled().empty());
    EXPECT_EQ(announced_.size(), 1u);
}

}  // namespace
}  // namespace platform::device
