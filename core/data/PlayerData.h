#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// One player's record, stored under "player_" + slot index. Fields in declaration order, which is
// also their order in the stored JSON. Per-id lists are indexed by the table id itself, so entry 0
// is unused.
struct PlayerData {
    static constexpr int32_t CurrentVersion = 4;
    static constexpr int32_t GenderHide = 0;
    static constexpr int32_t GenderMale = 1;
    static constexpr int32_t GenderFemale = 2;
    static constexpr int32_t GenderOther = 3;
    static constexpr int32_t DefaultPlayMin = 2;

    // A new player: a fresh identifier, born five years before the present local year.
    PlayerData();

    int32_t version = CurrentVersion;
    // 32 lower-case hex digits; never read.
    std::string id;
    // Slot 0 to 2; -1 for a record that belongs to no slot yet.
    int32_t index = -1;
    int32_t birthYear = 0;
    int32_t birthMonth = 1;
    int32_t birthDay = 1;
    bool birthHide = false;
    int32_t gender = GenderMale;
    int32_t critterId = 0;
    int32_t costumeId = 0;
    // Per creature id: -1 never met, 0 met, 1 to 99 times caught.
    std::vector<int32_t> critterNumList;
    std::vector<bool> costumeList;
    std::vector<bool> titleList;
    std::vector<bool> stampList;
    // Per advice label: times shown.
    std::vector<int32_t> adviceList;
    int32_t advicePlayNum = 0;
    // Stored date texts, one per local day with a session.
    std::vector<std::string> dateList;
    std::vector<std::string> critterCompletedDateList;
    int32_t playNum = 0;
    int32_t oneDaySnagNum = 0;
    int32_t sureBallNum = 0;
    bool isDoneCollectionCostumes = false;
    bool isDonePhotoSelector = false;
    bool isDonePhotoSelectorQuit = false;
    bool isDonePhotoEditor = false;
    bool isDonePhotoSave = false;
    bool isDoneAddStamp = false;
    bool isPlayableDecorationFromCostume = false;
    bool isDoneBrushingTips = false;
    bool isDoneCritterNewGenerationSnagMessage = false;
    bool isDoneCritterNewGenerationCollectionMessage = false;
    bool isDoneCritterCollectionChange = false;
    int32_t collectionCritterIndex = 1;
    // Per collection id: album land (land id - 1) and page to open.
    std::vector<int32_t> landDataIndexList;
    std::vector<int32_t> landDataPageList;
    std::string happyBirthDate;
    // Brushing minutes, 1 to 3.
    int32_t playMin = DefaultPlayMin;
    bool photo = true;

    // A new random identifier: 32 lower-case hex digits of a version-4 GUID.
    static std::string NewId();

    // Brings values read from a store back into their meaning: a birth month outside 1 to 12,
    // an unknown gender, a playMin outside 1 to 3 and a collection that does not exist take their
    // defaults; a birth day is kept inside its month; counts are never negative (playNum at most
    // MaxPlayNum, creature counts -1 to 99). Rows named by id are checked against the tables by
    // Catalogue::UpdatePlayerData.
    void Normalize();

    static constexpr int32_t MaxPlayNum = 1000000;
    static constexpr int32_t MaxCritterNum = 99;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("version", self.version);
        visit("id", self.id);
        visit("index", self.index);
        visit("birthYear", self.birthYear);
        visit("birthMonth", self.birthMonth);
        visit("birthDay", self.birthDay);
        visit("birthHide", self.birthHide);
        visit("gender", self.gender);
        visit("critterId", self.critterId);
        visit("costumeId", self.costumeId);
        visit("critterNumList", self.critterNumList);
        visit("costumeList", self.costumeList);
        visit("titleList", self.titleList);
        visit("stampList", self.stampList);
        visit("adviceList", self.adviceList);
        visit("advicePlayNum", self.advicePlayNum);
        visit("dateList", self.dateList);
        visit("critterCompletedDateList", self.critterCompletedDateList);
        visit("playNum", self.playNum);
        visit("oneDaySnagNum", self.oneDaySnagNum);
        visit("sureBallNum", self.sureBallNum);
        visit("isDoneCollectionCostumes", self.isDoneCollectionCostumes);
        visit("isDonePhotoSelector", self.isDonePhotoSelector);
        visit("isDonePhotoSelectorQuit", self.isDonePhotoSelectorQuit);
        visit("isDonePhotoEditor", self.isDonePhotoEditor);
        visit("isDonePhotoSave", self.isDonePhotoSave);
        visit("isDoneAddStamp", self.isDoneAddStamp);
        visit("isPlayableDecorationFromCostume", self.isPlayableDecorationFromCostume);
        visit("isDoneBrushingTips", self.isDoneBrushingTips);
        visit("isDoneCritterNewGenerationSnagMessage", self.isDoneCritterNewGenerationSnagMessage);
        visit("isDoneCritterNewGenerationCollectionMessage", self.isDoneCritterNewGenerationCollectionMessage);
        visit("isDoneCritterCollectionChange", self.isDoneCritterCollectionChange);
        visit("collectionCritterIndex", self.collectionCritterIndex);
        visit("landDataIndexList", self.landDataIndexList);
        visit("landDataPageList", self.landDataPageList);
        visit("happyBirthDate", self.happyBirthDate);
        visit("playMin", self.playMin);
        visit("photo", self.photo);
    }

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace core
