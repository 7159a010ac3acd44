/*
 * Answers the home screen's questions from a player record and the times passed in, without
 * reading a clock or saving anything. The two Mark methods write into the caller's record the
 * values that CheckBirthDay and IsNewCollectionMessageDue test, so a record that is not stored
 * afterwards gives the same answer again.
 */
#include "shell/HomeRules.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/data/Catalogue.h"
#include "core/data/Util.h"

namespace shell {
namespace {

constexpr std::string_view CompletedBgm = "Bgm_Main01_v2";

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool HomeRules::IsBirthday(const core::PlayerData& player, platform::DateTime localNow) {
    if (localNow.Month() == player.birthMonth && localNow.Day() == player.birthDay) return true;
    // For a birth date of 29 February, 1 March 2023 counts, while in 2024 only 29 February itself
    // does.
    return player.birthMonth == 2 && player.birthDay == 29 && !IsLeapYear(localNow.Year()) && localNow.Month() == 3 &&
           localNow.Day() == 1;
}

HomeRules::Birthday HomeRules::CheckBirthDay(const core::PlayerData& player, platform::DateTime localNow,
                                             platform::DateTime utcNow) {
    if (player.birthHide || !IsBirthday(player, localNow)) return Birthday::None;
    if (!player.happyBirthDate.empty()) {
        platform::Result<platform::DateTime> greeted = Util::BinaryToDateTime(player.happyBirthDate);
        // The stamp is written in UTC, so its year is compared with the UTC year: a stamp from
        // June 2024 gives GiftOnly on that birthday and Greet on the next one in 2025. A stamp
        // that cannot be read counts as not greeted.
        if (greeted && greeted->Year() >= utcNow.Year()) return Birthday::GiftOnly;
    }
    return Birthday::Greet;
}

void HomeRules::MarkBirthdayGreeted(core::PlayerData& player, platform::DateTime utcNow) {
    player.happyBirthDate = Util::DateTimeToBinary(utcNow);
}

bool HomeRules::OwnsBirthdayCostume(const core::PlayerData& player) {
    // A list too short to hold the id means not owned; the size test guards the index.
    return player.costumeList.size() > static_cast<size_t>(BirthDayCostumeId) && player.costumeList[BirthDayCostumeId];
}

bool HomeRules::IsNewCollectionMessageDue(const core::PlayerData& player) {
    return !player.isDoneCritterNewGenerationSnagMessage && core::Catalogue::IsCompleteCritterCollection155(&player);
}

void HomeRules::MarkNewCollectionMessageDone(core::PlayerData& player, platform::DateTime utcNow) {
    player.isDoneCritterNewGenerationSnagMessage = true;
    player.critterCompletedDateList.push_back(Util::DateTimeToBinary(utcNow));
}

const std::map<int, std::string>& HomeRules::DefaultHomeBgmTable() {
    static const std::map<int, std::string> table{{1, "Bgm_Main01"},    {2, "Bgm_Main02"},    {3, "Bgm_Main03"},
                                                  {4, "Bgm_Main04"},    {5, "Bgm_Main05"},    {6, "Bgm_Main02_v2"},
                                                  {7, "Bgm_Main03_v2"}, {8, "Bgm_Main04_v2"}, {9, "Bgm_Main05_v2"}};
    return table;
}

std::string HomeRules::HomeBgm(const core::PlayerData* player) { return HomeBgm(player, DefaultHomeBgmTable()); }

std::string HomeRules::HomeBgm(const core::PlayerData* player, const std::map<int, std::string>& table) {
    int key = 1;
    // The last owned id wins and index 0 is skipped: titles 1 and 4 give key 5, no title leaves 1.
    if (player)
        for (size_t id = 1; id < player->titleList.size(); ++id)
            if (player->titleList[id]) key = static_cast<int>(id) + 1;
    if (key == 5 && core::Catalogue::IsCompleteCritterCollection155(player)) return std::string(CompletedBgm);
    // Must precede the step back from the end below, which needs at least one entry.
    if (table.empty()) return {};
    // Titles stay within ids 1 to 8; a higher one keeps the last tune of the table.
    auto found = table.lower_bound(key);
    if (found == table.end()) --found;
    return found->second;
}

std::string HomeRules::BreakText(double remainingSeconds) {
    // 7325 seconds are 122 whole minutes, shown as 2:02; zero or less gives 0:00.
    const long long minutes = remainingSeconds > 0 ? static_cast<long long>(std::floor(remainingSeconds / 60.0)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", minutes / 60, minutes % 60);
    return text;
}

}  // namespace shell
