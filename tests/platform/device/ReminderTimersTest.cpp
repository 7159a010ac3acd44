/*
 * Checks how the reminder schedule becomes entries of the desktop: a systemd timer and service for
 * each reminder or, without systemd, one autostart entry and a waiting process. Sync takes the
 * complete schedule each time, so a reminder missing from it is removed. Nothing is really
 * started: two functions in the configuration record the calls, and the files go to a test folder
 * where their text is compared.
 */
#include "platform/device/ReminderTimers.h"

#include <gtest/gtest.h>

#include "platform/base/AtomicFile.h"

namespace platform::device {
namespace {

class ReminderTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "reminder-timers" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(base_);
        config_.unitDir = base_ / "systemd" / "user";
        config_.autostartDir = base_ / "autostart";
        // The space here and the '%' in the data folder are deliberate: both need special
        // treatment in the files that are written.
        config_.executable = "/opt/Brush App/bin/brightbrush";
        config_.dataRoot = base_ / "data 100%";
        config_.systemd = true;
        config_.systemctl = [this](const std::vector<std::string>& arguments) {
            std::string call;
            // Joins the arguments with single spaces, so each call can be compared as one line.
            for (const std::string& a : arguments) call += (call.empty() ? "" : " ") + a;
            calls_.push_back(call);
            return Status::Ok();
        };
        config_.startWaiter = [this](const std::vector<std::string>& argv) {
            waiters_.push_back(argv);
            return Status::Ok();
        };
    }

    static ScheduledNotification Daily(int id, int hour, int minute) {
        ScheduledNotification entry{id, "channelId", {}};
        // A daily timer uses only the time of day; the date does not appear in its file.
        entry.notification.fireTime = DateTime::FromCivil(2026, 5, 1, hour, minute, 0);
        entry.notification.repeatIntervalTicks = DateTime::TicksPerDay;
        return entry;
    }
    // A missing file yields a text of its own, so a failed comparison shows it and it cannot pass
    // for an empty file.
    std::string Read(const std::filesystem::path& file) { return AtomicFile::Read(file).value_or("(missing)"); }

    std::filesystem::path base_;
    ReminderTimers::Config config_;
    std::vector<std::string> calls_;
    std::vector<std::vector<std::string>> waiters_;
};

TEST_F(ReminderTimersTest, EachReminderGetsADailyTimerAndItsServiceThenCancelledOnesGo) {
    ReminderTimers timers(config_);
    ASSERT_TRUE(timers.Sync({Daily(1, 7, 5), Daily(2, 19, 30)}).ok());

    // 7:05 is written with leading zeros as 07:05:00, and the asterisks stand for every date.
    // Persistent=false keeps systemd from catching up on a run that was missed while the timer was
    // inactive.
    EXPECT_EQ(Read(config_.unitDir / "brightbrush-reminder-1.timer"),
              "[Unit]\nDescription=Brightbrush brushing reminder 1\n\n[Timer]\nOnCalendar=*-*-* 07:05:00\n"
              "Persistent=false\nUnit=brightbrush-reminder-1.service\n\n[Install]\nWantedBy=timers.target\n");
    // The program's path and the data folder reach the reminder as single words, spaces, '%' and all.
    EXPECT_EQ(Read(config_.unitDir / "brightbrush-reminder-2.service"),
              "[Unit]\nDescription=Brightbrush brushing reminder 2\n\n[Service]\nType=oneshot\nExecStart="
              "\"/opt/Brush App/bin/brightbrush\" \"--notify\" \"2\" \"--data-dir\" \"" +
                  (base_ / "data 100%%").string() + "\"\n");
    // The order matters: systemd knows new unit files only after daemon-reload. Enabling alone
    // does not start a timer, and restart also makes a running one take up a changed time.
    EXPECT_EQ(calls_, (std::vector<std::string>{"daemon-reload",
                                                "enable brightbrush-reminder-1.timer brightbrush-reminder-2.timer",
                                                "restart brightbrush-reminder-1.timer brightbrush-reminder-2.timer"}));

    // A moved reminder is rewritten; a cancelled one stops before its files go.
    calls_.clear();
    ASSERT_TRUE(timers.Sync({Daily(2, 20, 0)}).ok());
    EXPECT_NE(Read(config_.unitDir / "brightbrush-reminder-2.timer").find("OnCalendar=*-*-* 20:00:00\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(config_.unitDir / "brightbrush-reminder-1.timer"));
    EXPECT_FALSE(std::filesystem::exists(config_.unitDir / "brightbrush-reminder-1.service"));
    // disable --now comes first, while the unit still exists, and the reload follows once the
    // files have changed. Only the reminder that remains is enabled and restarted.
    EXPECT_EQ(calls_, (std::vector<std::string>{"disable --now brightbrush-reminder-1.timer", "daemon-reload",
                                                "enable brightbrush-reminder-2.timer",
                                                "restart brightbrush-reminder-2.timer"}));

    // Deleting the household cancels everything: no unit of ours is left, other users' units stay.
    AtomicFile::Write(config_.unitDir / "someone-else.timer", "[Timer]\n");
    calls_.clear();
    ASSERT_TRUE(timers.Sync({}).ok());
    // With no reminder left there is no enable or restart, which would have no unit to name.
    EXPECT_EQ(calls_, (std::vector<std::string>{"disable --now brightbrush-reminder-2.timer", "daemon-reload"}));
    std::vector<std::string> left;
    for (const auto& file : std::filesystem::directory_iterator(config_.unitDir))
        left.push_back(file.path().filename());
    // Removal goes by the app's own unit names, so a timer from elsewhere in the same folder
    // survives.
    EXPECT_EQ(left, std::vector<std::string>{"someone-else.timer"});
}

TEST_F(ReminderTimersTest, WithoutSystemdAnAutostartEntryStartsTheWaiterAndGoesWithTheLastReminder) {
    config_.systemd = false;
    ReminderTimers timers(config_);
    ASSERT_TRUE(timers.Sync({Daily(1, 7, 0)}).ok());
    const std::string entry = Read(config_.autostartDir / "brightbrush-reminders.desktop");
    // In a desktop entry a single '%' starts a field code, so it is doubled here as well.
    EXPECT_NE(entry.find("Exec=\"/opt/Brush App/bin/brightbrush\" \"--wait-reminders\" \"--data-dir\" \"" +
                         (base_ / "data 100%%").string() + "\"\n"),
              std::string::npos)
        << entry;
    // The autostart entry works only from the next login, so a waiter is also started right away
    // for the current session.
    ASSERT_EQ(waiters_.size(), 1u);
    // These arguments go to the program directly and not through a file, so there are no quotes
    // and the '%' stays single.
    EXPECT_EQ(waiters_[0], (std::vector<std::string>{"/opt/Brush App/bin/brightbrush", "--wait-reminders", "--data-dir",
                                                     (base_ / "data 100%").string()}));
    EXPECT_TRUE(calls_.empty());

    ASSERT_TRUE(timers.Sync({}).ok());
    EXPECT_FALSE(std::filesystem::exists(config_.autostartDir / "brightbrush-reminders.desktop"));
}

TEST(ReminderTimers, CalendarOfADailyAOnceAndAnOtherRepeat) {
    Notification n;
    n.fireTime = DateTime::FromCivil(2026, 12, 24, 8, 5, 9);
    n.repeatIntervalTicks = DateTime::TicksPerDay;
    // A daily repeat replaces the date with wildcards.
    EXPECT_EQ(ReminderTimers::OnCalendar(n), "*-*-* 08:05:09");
    n.repeatIntervalTicks = 0;
    // Without a repeat the full date stays, so the timer matches once.
    EXPECT_EQ(ReminderTimers::OnCalendar(n), "2026-12-24 08:05:09");
    n.repeatIntervalTicks = DateTime::TicksPerHour;
    // An hourly repeat is neither daily nor a one-off and gives an empty text instead of a wrong
    // time.
    EXPECT_EQ(ReminderTimers::OnCalendar(n), "");
}

}  // namespace
}  // namespace platform::device
