/*
 * Checks the conversion between calendar fields and ticks in both directions, at the ends of the
 * range and at known values between. Ticks count from the start of year 1, so that date is zero.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

using platform::DateKind;
using platform::DateTime;

TEST(DateTime, CivilRoundTripAcrossTheCalendar) {
    // Covers both ends of the range, the Unix epoch and a leap day in a century year, which exists
    // because 2000 divides by 400.
    struct Case {
        int y, m, d, h, mi, s;
    } cases[] = {{1, 1, 1, 0, 0, 0},
                 {1970, 1, 1, 0, 0, 0},
                 {2000, 2, 29, 23, 59, 59},
                 {2024, 12, 31, 12, 0, 1},
                 {9999, 12, 31, 23, 59, 59}};
    for (const Case& c : cases) {
        DateTime t = DateTime::FromCivil(c.y, c.m, c.d, c.h, c.mi, c.s, DateKind::Utc);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.m);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
    }
}

TEST(DateTime, KnownTickValues) {
    EXPECT_EQ(DateTime::FromCivil(1, 1, 1).Ticks(), 0);
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // FromCivil stops at whole seconds, so the rest of the last second is added to reach the final
    // tick.
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59).Ticks() + DateTime::TicksPerSecond - 1, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromCivil(2026, 12, 18).DayOfWeek(), 5);  // a Friday
}

TEST(DateTime, InvalidCivilValuesAreClamped) {
    // February 2023 has 28 days, so day 31 is brought down to 28.
    DateTime t = DateTime::FromCivil(2023, 2, 31);
    EXPECT_EQ(t.Day(), 28);
    EXPECT_FALSE(DateTime::IsValidDate(2023, 2, 29));
    EXPECT_TRUE(DateTime::IsValidDate(2024, 2, 29));
}
