#pragma once

#include <filesystem>
#include <memory>

#include "TempDir.h"
#include "core/data/Catalogue.h"
#include "core/data/GlobalData.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/data/Util.h"
#include "core/save/SaveData.h"
#include "core/services/ProgressEvents.h"
#include "platform/base/Clock.h"

namespace core::testing {

// A small world for the progress rules: creatures 1..210 (1..155 the first collection except
// 152, the rest the second; land by id: 1..10 land 2, others land 1), partner creature 1
// (player 1) with costumes 1..3 of its own, costume 4 for title 1, costume 5 for two creatures
// of land 2, costumes 6..40 earned only by their id's rule; titles 1..5; stamps 1..3.
inline Catalogue ProgressCatalogue() {
    Catalogue::Tables t;
    t.typeDataList = {{1, "#ff0000", {}, {}}};
    for (int i = 1; i <= 210; ++i) {
        CritterData critter;
        critter.id = i;
        critter.rosterNumber = 1000 + i;
        critter.collectionId = (i <= 155 && i != Catalogue::PindleId) ? 1 : 2;
        critter.landId = i <= 10 ? 2 : 1;
        critter.page = i % 4 + 1;
        if (i == 1) critter.player = 1;
        if (i == 20) critter.player = 2;
        t.critterDataList.push_back(critter);
    }
    for (int i = 1; i <= 40; ++i) {
        CostumeData costume;
        costume.id = i;
        t.costumeDataList.push_back(costume);
    }
    for (int i : {1, 2, 3}) t.costumeDataList[i - 1].player = 1;
    t.costumeDataList[3].titleId = 1;
    t.costumeDataList[4].landId = 2;
    t.costumeDataList[4].critterNum = 2;
    t.costumeDataList[16].special = 2;  // 17: catches in one day
    t.costumeDataList[17].special = 2;  // 18: running days
    t.costumeDataList[20].special = 1;  // 21: special capture items
    t.costumeDataList[24].special = 1;  // 25: play dates once 120 are caught
    // Titles 1..4 count all catches and play dates; 5 counts the second collection and running days.
    t.titleDataList = {{1, 1, 1, 1}, {2, 3, 1, 1}, {3, 200, 1, 1}, {4, 200, 1, 1}, {5, 1, 2, 2}};
    t.stampDataList = {{1, 0, 1}, {2, 2, 1}, {3, 1, 2}};
    return Catalogue::Create(std::move(t)).value();
}

inline std::string StoredUtc(int year, int month, int day, int hour, int minute = 0) {
    return Util::DateTimeToBinary(
        platform::DateTime::FromCivil(year, month, day, hour, minute, 0, platform::DateKind::Utc));
}

// The store in a temporary directory, the controller's records, the marks and a simulated clock.
struct ProgressWorld {
    static constexpr int32_t AdviceLabelCount = 4;

    TempDir dir;
    platform::SimulatedClock clock{platform::DateTime::FromCivil(2026, 3, 10, 9, 0, 0, platform::DateKind::Utc)};
    platform::ScopedClock scopedClock{clock};
    Catalogue catalogue = ProgressCatalogue();
    SaveData store{"savedata", dir.Path() / "files", dir.Path() / "legacy"};
    GlobalData global;
    PlayerData current;
    NewMarks marks;

    PlayerData NewPlayer(int slot) const {
        PlayerData player;
        player.index = slot;
        catalogue.UpdatePlayerData(player, AdviceLabelCount - 1);
        return player;
    }
    void SetTime(int year, int month, int day, int hour, int minute = 0) {
        clock.SetUtcNow(platform::DateTime::FromCivil(year, month, day, hour, minute, 0, platform::DateKind::Utc));
    }
};

}  // namespace core::testing
