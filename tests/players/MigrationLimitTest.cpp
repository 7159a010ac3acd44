#include "players/MigrationLimit.h"

#include <gtest/gtest.h>

#include "core/data/Util.h"

namespace players {
namespace {

using platform::DateKind;
using platform::DateTime;

const DateTime Start = DateTime::FromCivil(2026, 5, 1, 10, 0, 0, DateKind::Utc);

TEST(MigrationLimit, TenthAttemptAllowedEleventhRefusedUntilTheWindowEnds) {
    core::GlobalData global;
    EXPECT_FALSE(MigrationLimit::LastMigrationIsToday(global, Start));
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const DateTime now = Start.AddSeconds(60.0 * attempt);
        ASSERT_FALSE(MigrationLimit::IsOverMigrationLimit(global, now)) << attempt;
        MigrationLimit::RecordMigrationCount(global, now);
    }
    EXPECT_EQ(global.migrationCount, 10);
    EXPECT_TRUE(MigrationLimit::IsOverMigrationLimit(global, Start.AddSeconds(3600)));
    // The window runs from its first counted attempt (one minute after Start).
    const DateTime windowEnd = Start.AddSeconds(60).AddTicks(DateTime::TicksPerDay);
    EXPECT_TRUE(MigrationLimit::IsOverMigrationLimit(global, windowEnd.AddTicks(-1)));
    EXPECT_FALSE(MigrationLimit::IsOverMigrationLimit(global, windowEnd));
    MigrationLimit::RecordMigrationCount(global, windowEnd);
    EXPECT_EQ(global.migrationCount, 1);
    EXPECT_EQ(Util::BinaryToDateTime(global.migrationDate).value(), windowEnd);
}

TEST(MigrationLimit, StoredWindowStartIsTheUtcBinaryForm) {
    core::GlobalData global;
    MigrationLimit::RecordMigrationCount(global, Start);
    EXPECT_EQ(global.migrationDate, Util::DateTimeToBinary(Start));
    EXPECT_EQ(global.migrationCount, 1);
    MigrationLimit::RecordMigrationCount(global, Start.AddSeconds(10));
    EXPECT_EQ(global.migrationCount, 2);
    EXPECT_EQ(global.migrationDate, Util::DateTimeToBinary(Start));
}

// Setting the clock back a day does not lift the limit: the window holds until a day after its
// start as the clock reads it.
TEST(MigrationLimit, ClockSetBackKeepsTheWindow) {
    core::GlobalData global;
    global.migrationDate = Util::DateTimeToBinary(Start);
    global.migrationCount = 10;
    for (const DateTime earlier : {Start.AddSeconds(-1), Start.AddDays(-1)}) {
        EXPECT_TRUE(MigrationLimit::LastMigrationIsToday(global, earlier));
        EXPECT_TRUE(MigrationLimit::IsOverMigrationLimit(global, earlier));
    }
    EXPECT_FALSE(MigrationLimit::IsOverMigrationLimit(global, Start.AddDays(1)));
    global.migrationCount = 3;
    MigrationLimit::RecordMigrationCount(global, Start.AddDays(-1));
    EXPECT_EQ(global.migrationCount, 4);
    EXPECT_EQ(global.migrationDate, Util::DateTimeToBinary(Start));
}

// Ten attempts in a window stored while the clock read 2026-05-01, and the clock then put right
// to 2025-12-01: that start lies months ahead and is no window, so transfers go on and the next
// attempt opens a window at the real time.
TEST(MigrationLimit, AWindowStoredUnderAClockFarAheadIsNoWindow) {
    core::GlobalData global;
    global.migrationDate = Util::DateTimeToBinary(Start);
    global.migrationCount = 10;
    for (const DateTime now :
         {Start.AddDays(-1).AddSeconds(-1), DateTime::FromCivil(2025, 12, 1, 10, 0, 0, DateKind::Utc)}) {
        EXPECT_FALSE(MigrationLimit::LastMigrationIsToday(global, now));
        EXPECT_FALSE(MigrationLimit::IsOverMigrationLimit(global, now));
    }
    const DateTime now = DateTime::FromCivil(2025, 12, 1, 10, 0, 0, DateKind::Utc);
    MigrationLimit::RecordMigrationCount(global, now);
    EXPECT_EQ(global.migrationCount, 1);
    EXPECT_EQ(global.migrationDate, Util::DateTimeToBinary(now));
}

TEST(MigrationLimit, DamagedWindowStartCountsAsNoWindow) {
    core::GlobalData global;
    global.migrationDate = "not a date";
    global.migrationCount = 50;
    EXPECT_FALSE(MigrationLimit::IsOverMigrationLimit(global, Start));
    MigrationLimit::RecordMigrationCount(global, Start);
    EXPECT_EQ(global.migrationCount, 1);
}

}  // namespace
}  // namespace players
