/*
 * Checks reminders in three steps: the rule that picks the next fire time, the notification built
 * from the localized texts, and what the manager leaves in the shared schedule. The second test
 * changes process-wide state, namely the asset root, the language, the data root and the clock,
 * and clears the last two when it is done.
 */
#include "core/services/LocalNotificationManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/text/UtilText.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/device/Notifications.h"
#include "platform/device/Paths.h"

namespace {

using platform::DateKind;
using platform::DateTime;

DateTime Local(int day, int hour, int minute, int second = 0) {
    return DateTime::FromCivil(2026, 3, day, hour, minute, second, DateKind::Local);
}

TEST(LocalNotificationManager, RemindersFireAtTheNextSuchTime) {
    struct Case {
        DateTime now;
        int hour, minute;
        DateTime fire;
    };
    // The last row crosses the end of a month: at 23:00 on March 31 the time 8:05 has passed, so
    // the reminder falls on April 1.
    const Case cases[] = {
        {Local(10, 7, 0, 30), 7, 0, Local(11, 7, 0)},  // just past: tomorrow
        {Local(10, 6, 59), 7, 0, Local(10, 7, 0)},     // still to come: today
        {Local(10, 7, 0), 7, 0, Local(10, 7, 0)},      // this very second counts as today
        {Local(31, 23, 0), 8, 5, DateTime::FromCivil(2026, 4, 1, 8, 5, 0, DateKind::Local)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::LocalNotificationManager::FireTime(c.now, c.hour, c.minute).ToString(), c.fire.ToString())
            << c.now.ToString();
}

TEST(LocalNotificationManager, ReminderTextsRepeatDailyOnTheOneChannel) {
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    ASSERT_TRUE(Util::InitLocalize().ok());
    Util::SetDefaultLanguageData(*Util::GetLanguageData(1));
    Util::LoadTFLocalizeData(*Util::GetLanguageData(1), "Push");
    const platform::device::Notification n = core::LocalNotificationManager::MakeNotification(Local(10, 6, 0), 8, 5);
    EXPECT_EQ(n.title, "Time to brush!");
    // The minute is padded to two digits and the hour is not, so 8 and 5 read as 8:05.
    EXPECT_EQ(n.text, "It is 8:05. Your buddy is waiting!");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_EQ(n.repeatIntervalTicks, DateTime::TicksPerDay);
    EXPECT_EQ(core::LocalNotificationManager::MakeNotification(Local(10, 6, 0), 19, 30).text,
              "It is 19:30. Your buddy is waiting!");

    const std::filesystem::path data = BB_BINARY_DIR "/test-data/core-notifications";
    // Files left by an earlier run must not add to the counts checked below.
    std::filesystem::remove_all(data);
    platform::device::Paths::SetDataRoot(data);
    // Where local time equals UTC this is thirty seconds past the reserved 7:00, so the reminder
    // moves to March 11.
    platform::SimulatedClock clock(DateTime::FromCivil(2026, 3, 10, 7, 0, 30, DateKind::Utc));
    platform::Clock::SetCurrent(&clock);
    auto& manager = core::LocalNotificationManager::Instance();
    EXPECT_TRUE(manager.RequestPermission());
    // The manager is one shared instance, so the schedule is emptied before anything is counted.
    manager.RemoveNotification();
    manager.ReserveNotification(7, 0);
    manager.ReserveNotification(7, 0);  // same time twice: two reminders
    const auto& scheduled = platform::device::Notifications::Shared().Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].channelId, "channelId");
    EXPECT_EQ(scheduled[0].notification.fireTime.ToString(), "2026-03-11 07:00:00");
    const auto& channels = platform::device::Notifications::Shared().Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].name, " ");
    EXPECT_EQ(channels[0].importance, 4);
    manager.RemoveNotification();
    EXPECT_TRUE(platform::device::Notifications::Shared().Scheduled().empty());
    // The clock is a local object, so the shared pointer to it must be dropped before the test
    // returns.
    platform::Clock::SetCurrent(nullptr);
    platform::device::Paths::SetDataRoot({});
}

}  // namespace
