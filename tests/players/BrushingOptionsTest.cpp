/*
 * Checks the rules behind the brushing settings as plain functions, with no screen or scene: play
 * time, reminder slots, permission, the next fire time and the texts. The slot functions work on a
 * GlobalData passed in by the caller, and a refused change leaves it as it was. Permission is an
 * argument as well, so the stored wish for reminders and the system's consent can be varied
 * separately.
 */
#include "players/BrushingOptions.h"

#include <gtest/gtest.h>

namespace players {
namespace {

using platform::DateKind;
using platform::DateTime;

TEST(BrushingOptions, PlayTimeToggles) {
    // Pairs a stored number of minutes with the toggle to light. Values outside 1 to 3, such as 0,
    // 7 and -2, fall back to the one-minute toggle.
    const struct {
        int32_t playMin;
        int32_t toggle;
    } shown[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}, {-2, 1}};
    for (const auto& c : shown) EXPECT_EQ(BrushingOptions::PlayTimeToggle(c.playMin), c.toggle) << c.playMin;
    // The way back needs just two flags, for two and three minutes; with neither on, the answer is
    // one minute.
    EXPECT_EQ(BrushingOptions::PlayMinFromToggles(false, false), 1);
    EXPECT_EQ(BrushingOptions::PlayMinFromToggles(true, false), 2);
    EXPECT_EQ(BrushingOptions::PlayMinFromToggles(false, true), 3);
}

TEST(BrushingOptions, PickedTimeEqualToAnotherSlotIsRefused) {
    core::GlobalData global;  // 8:00, 12:00, 19:00
    global.notificationActives = {true, false, true};
    EXPECT_FALSE(BrushingOptions::PickTime(global, 0, 12, 0));  // slot 1 is off, still refused
    EXPECT_FALSE(BrushingOptions::PickTime(global, 0, 19, 0));
    EXPECT_EQ(global.notificationHours[0], 8);
    EXPECT_TRUE(BrushingOptions::PickTime(global, 0, 8, 0));  // its own time again
    // Hour and minute are compared together, so 12:01 does not clash with the 12:00 of slot 1.
    EXPECT_TRUE(BrushingOptions::PickTime(global, 0, 12, 1));
    EXPECT_EQ(global.notificationHours[0], 12);
    EXPECT_EQ(global.notificationMinutes[0], 1);
    // There are three slots, 0 to 2, and hours end at 23, so slot 3 and hour 24 are both refused.
    EXPECT_FALSE(BrushingOptions::PickTime(global, 3, 6, 0));
    EXPECT_FALSE(BrushingOptions::PickTime(global, 1, 24, 0));
}

TEST(BrushingOptions, ScheduledSlotsNeedTheSwitchAndThePermission) {
    core::GlobalData global;
    global.notificationActives = {true, false, true};
    EXPECT_TRUE(BrushingOptions::Scheduled(global, true).empty());
    global.notification = true;
    EXPECT_TRUE(BrushingOptions::Scheduled(global, false).empty());
    EXPECT_FALSE(BrushingOptions::RemindersOn(global, false));
    const auto times = BrushingOptions::Scheduled(global, true);
    // Each entry is slot, hour, minute. The switched-off slot 1 is left out, yet the 19:00 entry
    // keeps its slot number 2 instead of moving up.
    EXPECT_EQ(times, (std::vector<BrushingOptions::ReminderTime>{{0, 8, 0}, {2, 19, 0}}));
    BrushingOptions::SetActive(global, 2, false);
    EXPECT_EQ(BrushingOptions::Scheduled(global, true).size(), 1u);
}

TEST(BrushingOptions, BackFromTheSystemSettings) {
    core::GlobalData global;
    // The result is true while the permission is still missing; once granted it is false and the
    // switch is stored as on.
    EXPECT_TRUE(BrushingOptions::ReturnFromSystemSettings(global, false));
    EXPECT_FALSE(global.notification);
    EXPECT_FALSE(BrushingOptions::ReturnFromSystemSettings(global, true));
    EXPECT_TRUE(global.notification);
    // A permission revoked later shows the switch off but keeps the wish.
    EXPECT_FALSE(BrushingOptions::RemindersOn(global, false));
    EXPECT_TRUE(global.notification);
}

TEST(BrushingOptions, FireTimeIsTodayUnlessAlreadyPast) {
    const struct {
        int h, m, s;
        int fireDay;
    } cases[] = {{7, 0, 30, 2}, {6, 59, 0, 1}, {7, 0, 0, 1}, {23, 59, 59, 2}, {0, 0, 0, 1}};
    // At exactly 7:00:00 the reminder still counts for today; at 7:00:30 it is past and moves to
    // the 2nd.
    for (const auto& c : cases) {
        const DateTime now = DateTime::FromCivil(2026, 3, 1, c.h, c.m, c.s, DateKind::Local);
        const DateTime fire = BrushingOptions::FireTime(now, 7, 0);
        EXPECT_EQ(fire, DateTime::FromCivil(2026, 3, c.fireDay, 7, 0, 0, DateKind::Local)) << now.ToString();
        EXPECT_EQ(fire.Kind(), DateKind::Local);
    }
    // Past the end of a month.
    EXPECT_EQ(BrushingOptions::FireTime(DateTime::FromCivil(2026, 2, 28, 20, 0, 0, DateKind::Local), 8, 5),
              DateTime::FromCivil(2026, 3, 1, 8, 5, 0, DateKind::Local));
}

TEST(BrushingOptions, Texts) {
    EXPECT_EQ(BrushingOptions::RowLabel(0), "Push_Notification_Time_01");
    EXPECT_EQ(BrushingOptions::RowLabel(2), "Push_Notification_Time_03");
    // The single h keeps the hour unpadded while hh pads it to two digits; the joined text uses
    // the unpadded hour with padded minutes.
    const auto texts = BrushingOptions::RowTexts(8, 5);
    EXPECT_EQ(texts.h, "8");
    EXPECT_EQ(texts.hh, "08");
    EXPECT_EQ(texts.mm, "05");
    EXPECT_EQ(BrushingOptions::NotificationTimeText(8, 5), "8:05");
    EXPECT_EQ(BrushingOptions::NotificationTimeText(19, 30), "19:30");
}

}  // namespace
}  // namespace players
