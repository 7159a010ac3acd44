/*
 * Checks the data helpers: dates stored as text, ages, HTML colours, JSON tables and shuffling.
 * Tests that depend on the present time put a simulated clock in place before they call a helper,
 * which fixes both "now" and the local offset. The JSON and shuffle tests work through
 * process-wide state, the shared asset root and the shared random source, so they put it back or
 * use it up before they end.
 */
#include "core/data/Util.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "core/data/PlayerData.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"

namespace {

using platform::DateKind;
using platform::DateTime;

TEST(UtilDates, StoredFormIsTicksPlusTwoToThe62) {
    // 4611686018427387904 is 2 to the 62nd power, so tick 0 is stored as exactly that number and
    // tick 1 as one more.
    EXPECT_EQ(Util::DateTimeToBinary(DateTime(0, DateKind::Utc)), "4611686018427387904");
    EXPECT_EQ(Util::DateTimeToBinary(DateTime(1, DateKind::Utc)), "4611686018427387905");
    platform::Result<DateTime> start = Util::BinaryToDateTime("4611686018427387904");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Ticks(), 0);
    EXPECT_EQ(start->Kind(), DateKind::Utc);
    EXPECT_EQ(start->ToString(), "0001-01-01 00:00:00");

    // The added ticks are finer than the fields of FromCivil can express, so the round trip has to
    // keep single ticks and not just the visible date.
    const DateTime now = DateTime::FromCivil(2026, 5, 17, 7, 30, 15, DateKind::Utc).AddTicks(1234567);
    platform::Result<DateTime> back = Util::BinaryToDateTime(Util::DateTimeToBinary(now));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ticks(), now.Ticks());
}

TEST(UtilDates, DamagedStoredDatesAreErrors) {
    // The whole text must be a number in range: a trailing letter or space is refused, -1 is below
    // the stored form of tick 0, and the twenty nines do not fit in 64 bits.
    for (const char* text : {"", "abc", "12x", "-1", "99999999999999999999", "4611686018427387904 "})
        EXPECT_FALSE(Util::BinaryToDateTime(text)) << text;
}

TEST(UtilDates, LocalDatesUseThePresentOffset) {
    // At an offset of nine hours, 20:00 UTC on 1 January is 05:00 on 2 January, so the conversion
    // has to carry into the next day.
    platform::SimulatedClock clock(DateTime::FromCivil(2026, 1, 1, 20, 0, 0, DateKind::Utc),
                                   9 * DateTime::TicksPerHour);
    platform::ScopedClock scoped(clock);
    const DateTime utc = DateTime::FromCivil(2026, 1, 1, 20, 0, 0, DateKind::Utc);
    const DateTime local = Util::UTCToLocal(utc);
    EXPECT_EQ(local.Kind(), DateKind::Local);
    EXPECT_EQ(local.Day(), 2);
    EXPECT_EQ(local.Hour(), 5);
    platform::Result<DateTime> parsed = Util::ParseUTCBinaryToLocalDate(Util::DateTimeToBinary(utc));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Ticks(), local.Ticks());
    EXPECT_EQ(Util::DateTimeToBinary(local), Util::DateTimeToBinary(utc)) << "local dates are stored as UTC";
}

TEST(UtilAge, BirthdaysCountOnTheDay) {
    // "Now" is 10 June 2026 for all cases. A birth year of 2027 would give -1 by subtraction, but
    // the age stops at 0.
    platform::SimulatedClock clock(DateTime::FromCivil(2026, 6, 10, 12, 0, 0, DateKind::Utc));
    platform::ScopedClock scoped(clock);
    core::PlayerData player;
    const struct {
        int year, month, day, age;
    } cases[] = {
        {2020, 6, 11, 5},                   // the day before the 6th birthday
        {2020, 6, 10, 6},                   // the birthday
        {2020, 1, 1, 6},  {2027, 1, 1, 0},  // in the future
        {2026, 6, 10, 0}, {2016, 2, 29, 10},
    };
    for (const auto& c : cases) {
        player.birthYear = c.year;
        player.birthMonth = c.month;
        player.birthDay = c.day;
        EXPECT_EQ(Util::GetAge(player), c.age) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(UtilAge, LeapDaysCountByThePresentMovedIntoTheBirthYear) {
    // Today's month and day are moved into the birth year, shortened to that month's length, and
    // compared with the birthday; the age is the difference in years, less one if that day comes
    // earlier. Born 1 March 2021 and seen on 29 February 2024, today becomes 28 February 2021,
    // which is before the birthday: 3 - 1 = 2.
    const struct {
        int birthYear, birthMonth, birthDay, nowYear, nowMonth, nowDay, age;
    } cases[] = {
        {2020, 2, 29, 2025, 2, 28, 4},  // the birth year has a 29 February, so 28 February is before it
        {2020, 2, 29, 2025, 3, 1, 5},  {2020, 2, 29, 2024, 2, 29, 4}, {2020, 2, 29, 2024, 2, 28, 3},
        {2021, 2, 28, 2024, 2, 29, 3},  // 29 February counts as 28 February in a common birth year
        {2021, 3, 1, 2024, 2, 29, 2},
    };
    core::PlayerData player;
    for (const auto& c : cases) {
        platform::SimulatedClock clock(DateTime::FromCivil(c.nowYear, c.nowMonth, c.nowDay, 12, 0, 0, DateKind::Utc));
        // Each case has its own clock, and the scope, declared after it, ends first, so no scope
        // outlives its clock.
        platform::ScopedClock scoped(clock);
        player.birthYear = c.birthYear;
        player.birthMonth = c.birthMonth;
        player.birthDay = c.birthDay;
        EXPECT_EQ(Util::GetAge(player), c.age) << c.birthYear << "-" << c.birthMonth << "-" << c.birthDay << " on "
                                               << c.nowYear << "-" << c.nowMonth << "-" << c.nowDay;
    }
}

TEST(UtilColor, HtmlColours) {
    // Three or four digits are short forms in which each digit is doubled, so F is ff and 8 is 88,
    // or 136 / 255. The case of the letters does not matter. A wrong length, a digit that is not
    // hex or a missing # gives black with alpha 0.
    const struct {
        const char* text;
        Util::Color color;
    } cases[] = {
        {"#000000", {0, 0, 0, 1}},
        {"#ff0000", {1, 0, 0, 1}},
        {"#F00", {1, 0, 0, 1}},
        {"#f008", {1, 0, 0, 0x88 / 255.0f}},
        {"#00ff0080", {0, 1, 0, 0x80 / 255.0f}},
        {"", {0, 0, 0, 0}},
        {"#12345", {0, 0, 0, 0}},
        {"#gg0000", {0, 0, 0, 0}},
        {"red", {0, 0, 0, 0}},
        {"#1234567890", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(Util::ParseHtmlColorString(c.text), c.color) << c.text;
}

TEST(UtilJsonText, WrapsTheTableAsAListRecord) {
    TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Data");
    // The file starts with the three bytes of a UTF-8 byte order mark, which must not end up
    // inside the wrapped text. The stream is a temporary, so the file is closed and written out
    // before it is read below.
    std::ofstream(dir.Path() / "Data" / "TestData.txt") << "\xEF\xBB\xBF[{\"id\":1}]";
    platform::assets::AssetStore::SetSharedRoot(dir.Path());
    // The key has no extension, though the file on disk ends in .txt. The bare array becomes the
    // "list" member of an object.
    EXPECT_EQ(Util::GetJsonText("Data/TestData"), std::optional<std::string>("{\"list\":[{\"id\":1}]}"));
    EXPECT_EQ(Util::GetJsonText("Data/Missing"), std::nullopt);
    EXPECT_EQ(Util::GetJsonText("../Data/TestData"), std::nullopt);
    // The root is shared by the whole process and the temporary folder goes away with this test,
    // so later tests need the usual root back.
    platform::assets::AssetStore::SetSharedRoot("assets");
}

}  // namespace

namespace {

TEST(UtilShuffle, DrawsFromTheWholeListForEveryIndex) {
    std::vector<int> list{1, 2, 3};
    // Range(0, 3) of the scripted values: 2, 2, 0.
    platform::Random::Logic().Script({0.9, 0.7, 0.1});
    Util::Shuffle(list);
    // i=0 <-> 2: 3 2 1; i=1 <-> 2: 3 1 2; i=2 <-> 0: 2 1 3.
    EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));
    // Three elements take exactly three draws, the last index included, and no scripted value is
    // left over for another test.
    EXPECT_EQ(platform::Random::Logic().ScriptedCount(), 0u);
    std::vector<int> empty;
    EXPECT_TRUE(Util::Shuffle(empty).empty());
}

}  // namespace
