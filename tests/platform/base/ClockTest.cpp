/*
 * Checks the replaceable current clock: how local time is derived from UTC and an offset, and how
 * scoped replacements nest. Code under test reaches the clock through Clock::Current(), so a
 * ScopedClock swaps it for the length of a block. The simulated clock is moved by hand, which
 * makes exact times testable.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::Clock;
using platform::DateKind;
using platform::DateTime;
using platform::ScopedClock;
using platform::SimulatedClock;

TEST(Clock, LocalTimeIsUtcPlusThePresentOffsetOrAFailure) {
    // Nine hours on from 23:30 crosses midnight, so the local date must change along with the
    // hour.
    SimulatedClock clock(DateTime::FromCivil(2026, 3, 1, 23, 30, 0, DateKind::Utc), 9 * DateTime::TicksPerHour);
    ScopedClock scope(clock);
    auto local = Clock::Current().LocalNow();
    ASSERT_TRUE(local.ok());
    EXPECT_EQ(local->Kind(), DateKind::Local);
    EXPECT_EQ(local->ToString(), "2026-03-02 08:30:00");
    EXPECT_EQ(Clock::Current().UtcNow().Kind(), DateKind::Utc);

    clock.Advance(90.0);
    EXPECT_EQ(Clock::Current().UtcNow().ToString(), "2026-03-01 23:31:30");

    // An unknown offset has to surface as an error, not as UTC passed off as local time.
    clock.SetLocalOffsetFails(true);
    auto failed = Clock::Current().LocalNow();
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().empty());
}

TEST(Clock, ScopedClocksNestAndTheSystemClockComesBack) {
    Clock& system = Clock::Current();
    SimulatedClock outer;
    SimulatedClock inner;
    {
        ScopedClock a(outer);
        {
            ScopedClock b(inner);
            EXPECT_EQ(&Clock::Current(), &inner);
        }
        EXPECT_EQ(&Clock::Current(), &outer);
    }
    EXPECT_EQ(&Clock::Current(), &system);
    // The system clock reads a present after the clock's epoch and a time zone offset within a day.
    EXPECT_GT(system.UtcNow().Year(), 2020);
    auto offset = system.LocalOffsetTicks();
    ASSERT_TRUE(offset.ok());
    EXPECT_LT(std::abs(*offset), DateTime::TicksPerDay);
}
