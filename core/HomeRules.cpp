/*
 * Decides from the player's record and the date whether home celebrates a birthday, announces the
 * completed collection, and which tune it plays. The checks leave the record alone; the Mark
 * methods change it in memory, and storing it is up to the caller.
 */
#include "core/HomeRules.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/Catalogue.h"
#include "core/Util.h"

namespace core {
namespace {

constexpr std::array<std::string_view, 10> HomeBgmTable{
    "",           "Bgm_Main01",    "Bgm_Main02",    "Bgm_Main03",    "Bgm_Main04",
    "Bgm_Main05", "Bgm_Main02_v2", "Bgm_Main03_v2", "Bgm_Main04_v2", "Bgm_Main05_v2"};
constexpr std::string_view CompletedBgm = "Bgm_Main01_v2";

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

// A player born on 29 February celebrates on 1 March in a common year: 1 March in 2023, but 29
// February in 2024.
bool HomeRules::IsBirthday(const PlayerData& player, platform::DateTime localNow) {
    if (localNow.Month() == player.birthMonth && localNow.Day() == player.birthDay) return true;
    return player.birthMonth == 2 && player.birthDay == 29 && !IsLeapYear(localNow.Year()) && localNow.Month() == 3 &&
           localNow.Day() == 1;
}

HomeRules::Birthday HomeRules::CheckBirthDay(const PlayerData& player, platform::DateTime localNow,
                                             platform::DateTime utcNow) {
    if (player.birthHide || !IsBirthday(player, localNow)) return Birthday::None;
    if (!player.happyBirthDate.empty()) {
        // An unreadable date counts as not greeted. A greeting dated in a later year, as after the
        // clock was set back, still counts as given.
        platform::Result<platform::DateTime> greeted = Util::BinaryToDateTime(player.happyBirthDate);
        if (greeted && greeted->Year() >= utcNow.Year()) return Birthday::GiftOnly;
    }
    return Birthday::Greet;
}

void HomeRules::MarkBirthdayGreeted(PlayerData& player, platform::DateTime utcNow) {
    player.happyBirthDate = Util::DateTimeToBinary(utcNow);
}

// The list may be shorter than the costume's id, so its size is tested before the entry is read.
bool HomeRules::OwnsBirthdayCostume(const PlayerData& player) {
    return player.costumeList.size() > static_cast<size_t>(BirthDayCostumeId) && player.costumeList[BirthDayCostumeId];
}

bool HomeRules::IsNewCollectionMessageDue(const PlayerData& player) {
    return !player.isDoneCritterNewGenerationSnagMessage && Catalogue::IsCompleteCritterCollection155(&player);
}

void HomeRules::MarkNewCollectionMessageDone(PlayerData& player, platform::DateTime utcNow) {
    player.isDoneCritterNewGenerationSnagMessage = true;
    player.critterCompletedDateList.push_back(Util::DateTimeToBinary(utcNow));
}

std::string HomeRules::HomeBgm(const PlayerData* player) {
    // The highest owned title decides: title 4 gives key 5, hence "Bgm_Main05", or the completed
    // tune once the collection is full. Without a player the key stays 1, so the catalogue is not
    // asked about a null player.
    size_t key = 1;
    if (player)
        for (size_t id = 1; id < player->titleList.size(); ++id)
            if (player->titleList[id]) key = id + 1;
    if (key == 5 && Catalogue::IsCompleteCritterCollection155(player)) return std::string(CompletedBgm);
    // Titles stay within ids 1 to 8; a higher one keeps the last tune of the table.
    return std::string(HomeBgmTable[std::min(key, HomeBgmTable.size() - 1)]);
}

}  // namespace core
