#pragma once

#include <initializer_list>
#include <utility>

#include "core/data/Catalogue.h"
#include "core/data/PlayerData.h"

namespace collection::testing {

// The shape of the shipped roster: ids 1..254, 154 of collection 1 among ids 1..155 (the special
// creature 152 belongs to collection 2), ids 156..254 in collection 2. Roster numbers equal ids.
inline core::Catalogue::Tables WorldTables() {
    core::Catalogue::Tables t;
    for (int i = 1; i <= 254; ++i) {
        core::CritterData critter;
        critter.id = i;
        critter.rosterNumber = i;
        critter.collectionId = (i <= 155 && i != core::Catalogue::PindleId) ? 1 : 2;
        critter.type1 = 1;
        t.critterDataList.push_back(critter);
    }
    t.typeDataList = {{1, "#ff0000", {}, {}}};
    t.regionDataList = {{1, "Region_1"}};
    for (int i = 1; i <= 5; ++i) {
        core::CostumeData costume;
        costume.id = i;
        t.costumeDataList.push_back(costume);
    }
    return t;
}

// Counts by id: every id in the ranges caught once, the rest never met.
inline core::PlayerData Caught(std::initializer_list<std::pair<int, int>> ranges) {
    core::PlayerData player;
    player.critterNumList.assign(255, -1);
    for (auto [from, to] : ranges)
        for (int i = from; i <= to; ++i) player.critterNumList[static_cast<size_t>(i)] = 1;
    return player;
}

}  // namespace collection::testing
