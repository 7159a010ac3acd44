/*
 * Checks the rules behind the home screen without building the screen: the birthday greeting, the
 * message for a complete collection, the choice of music and the text of the remaining break. The
 * birthday and collection rules come as a pair of a check and a Mark call that writes to the
 * player's record, and the check must give a different answer after the mark.
 */
#include "shell/HomeRules.h"

#include <gtest/gtest.h>

#include "core/data/Util.h"

namespace shell {
namespace {

using platform::DateKind;
using platform::DateTime;

TEST(HomeRules, Birthday) {
    struct Case {
        int birthMonth, birthDay;
        bool hidden;
        int year, month, day;
        bool birthday;
    };
    // Someone born on 29 February has the birthday on 1 March in a year without that day, as in
    // 2027. In 2028 the 29th exists, so 1 March no longer counts. A hidden birthday does not count
    // even on the right day.
    const std::vector<Case> cases = {
        {6, 3, false, 2026, 6, 3, true},  {6, 3, false, 2026, 6, 4, false},  {6, 3, true, 2026, 6, 3, false},
        {2, 29, false, 2027, 3, 1, true}, {2, 29, false, 2028, 3, 1, false}, {2, 29, false, 2028, 2, 29, true},
        {3, 1, false, 2027, 3, 1, true},
    };
    for (const Case& c : cases) {
        core::PlayerData player;
        player.birthMonth = c.birthMonth;
        player.birthDay = c.birthDay;
        player.birthHide = c.hidden;
        const DateTime local = DateTime::FromCivil(c.year, c.month, c.day, 10, 0, 0, DateKind::Local);
        const DateTime utc = local.WithKind(DateKind::Utc);
        // Greet and GiftOnly both count as a birthday here; the next test tells them apart.
        EXPECT_EQ(HomeRules::CheckBirthDay(player, local, utc) != HomeRules::Birthday::None, c.birthday)
            << c.birthMonth << "/" << c.birthDay << " on " << local.ToString();
    }
}

TEST(HomeRules, GreetedOnceAYearThenOnlyTheGift) {
    core::PlayerData player;
    player.birthMonth = 6;
    player.birthDay = 3;
    const DateTime now = DateTime::FromCivil(2026, 6, 3, 10, 0, 0, DateKind::Utc);
    EXPECT_EQ(HomeRules::CheckBirthDay(player, now, now), HomeRules::Birthday::Greet);
    HomeRules::MarkBirthdayGreeted(player, now);
    // An hour after the greeting it is still the birthday, so the answer drops to GiftOnly and not
    // to None.
    EXPECT_EQ(HomeRules::CheckBirthDay(player, now.AddSeconds(3600), now.AddSeconds(3600)),
              HomeRules::Birthday::GiftOnly);
    const DateTime nextYear = DateTime::FromCivil(2027, 6, 3, 10, 0, 0, DateKind::Utc);
    EXPECT_EQ(HomeRules::CheckBirthDay(player, nextYear, nextYear), HomeRules::Birthday::Greet);
    // Being greeted does not hand over the costume; that is recorded separately.
    EXPECT_FALSE(HomeRules::OwnsBirthdayCostume(player));
}

TEST(HomeRules, NewCollectionMessageOnceEveryFirstCreatureIsCaught) {
    core::PlayerData player;
    player.critterNumList.assign(156, 1);
    // The message is held back by a single gap, here in the last of the 156 entries.
    player.critterNumList[155] = 0;
    EXPECT_FALSE(HomeRules::IsNewCollectionMessageDue(player));
    player.critterNumList[155] = 1;
    EXPECT_TRUE(HomeRules::IsNewCollectionMessageDue(player));
    const DateTime now = DateTime::FromCivil(2026, 6, 3, 10, 0, 0, DateKind::Utc);
    HomeRules::MarkNewCollectionMessageDone(player, now);
    EXPECT_FALSE(HomeRules::IsNewCollectionMessageDue(player));
    // The mark is the date itself, stored as text in critterCompletedDateList.
    EXPECT_EQ(player.critterCompletedDateList, (std::vector<std::string>{Util::DateTimeToBinary(now)}));
}

TEST(HomeRules, HomeMusicByHighestTitle) {
    struct Case {
        std::vector<int> titles;
        bool complete;
        const char* music;
    };
    // The highest title decides: {1, 3} plays the tune for 3. A complete collection changes the
    // tune for the same title, as title 4 shows with "Bgm_Main05" before and "Bgm_Main01_v2"
    // after.
    const std::vector<Case> cases = {
        {{}, false, "Bgm_Main01"},    {{1, 3}, false, "Bgm_Main04"}, {{4}, false, "Bgm_Main05"},
        {{4}, true, "Bgm_Main01_v2"}, {{6}, false, "Bgm_Main03_v2"}, {{8}, true, "Bgm_Main05_v2"},
    };
    for (const Case& c : cases) {
        core::PlayerData player;
        player.titleList.assign(9, false);
        for (int id : c.titles) player.titleList[static_cast<size_t>(id)] = true;
        player.critterNumList.assign(156, c.complete ? 1 : 0);
        EXPECT_EQ(HomeRules::HomeBgm(&player), c.music);
    }
    EXPECT_EQ(HomeRules::HomeBgm(nullptr), "Bgm_Main01");
}

TEST(HomeRules, HomeMusicComesFromTheGivenTable) {
    // Without a title key 1 is used. Title 2 leads to key 3, one above the title, and title 8
    // would lead past the end of this table.
    const std::map<int, std::string> table{{1, "One"}, {2, "Two"}, {3, "Three"}};
    core::PlayerData player;
    player.titleList.assign(9, false);
    EXPECT_EQ(HomeRules::HomeBgm(&player, table), "One");
    player.titleList[2] = true;
    EXPECT_EQ(HomeRules::HomeBgm(&player, table), "Three");
    // A title beyond the table keeps its last tune.
    player.titleList[8] = true;
    EXPECT_EQ(HomeRules::HomeBgm(&player, table), "Three");
    // With neither a player nor a table the result is an empty name instead of a failed lookup.
    EXPECT_EQ(HomeRules::HomeBgm(nullptr, {}), "");
}

// Seconds are cut off, not rounded: 3600 + 5 * 60 + 59 is 1 h 5 min 59 s and reads "1:05". A
// negative rest, when the break is already over, reads "0:00".
TEST(HomeRules, BreakTextIsHoursAndTwoDigitMinutes) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{55 * 60, "0:55"}, {4 * 3600, "4:00"}, {3600 + 5 * 60 + 59, "1:05"}, {59, "0:00"}, {-10, "0:00"}};
    for (const Case& c : cases) EXPECT_EQ(HomeRules::BreakText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace shell
