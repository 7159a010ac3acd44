/*
 * Checks how a Catalogue is built from raw tables and how it answers questions about a player's
 * progress. WorldTables supplies a valid set of rows, Create validates them, and lookups, counts
 * and list choices then run on the result. Caught supplies the player side: a list indexed by
 * creature id. Two tests cover UpdatePlayerData, which changes the player's lists and ids to fit
 * the tables. The last test damages the valid tables in one place per case and looks for the
 * matching text in the error from Create.
 */
#include "core/data/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>

namespace core {
namespace {

// The shape of the shipped world: creatures 1..254, 154 of collection 1 among ids 1..155 (the
// special creature 152 belongs to collection 2), ids 156..254 of collection 2. Roster numbers are
// the ids plus 1000.
Catalogue::Tables WorldTables() {
    Catalogue::Tables t;
    for (int i = 1; i <= 254; ++i) {
        CritterData critter;
        critter.id = i;
        critter.rosterNumber = 1000 + i;
        critter.collectionId = (i <= 155 && i != Catalogue::PindleId) ? 1 : 2;
        // Type 1 must be among the types listed below, because Create refuses a creature whose
        // type has no row.
        critter.type1 = 1;
        t.critterDataList.push_back(critter);
    }
    t.typeDataList = {{1, "#ff0000", {}, {}}, {2, "#00ff00", {}, {}}};
    // Region 2 is left out on purpose, so a lookup can hit a gap between existing ids. Region ids
    // need not equal their row numbers, unlike creature, type and costume ids.
    t.regionDataList = {{1, "Region_1"}, {3, "Region_3"}};
    for (int i = 1; i <= 5; ++i) {
        CostumeData costume;
        costume.id = i;
        t.costumeDataList.push_back(costume);
    }
    return t;
}

// Builds a player whose listed id ranges, both ends included, are caught. The id is used directly
// as the index, so 254 creatures need 255 slots and slot 0 stands for no creature. A range must
// end below size, because the write is not bounds-checked.
PlayerData Caught(std::initializer_list<std::pair<int, int>> ranges, size_t size = 255) {
    PlayerData player;
    player.critterNumList.assign(size, -1);
    for (auto [from, to] : ranges)
        for (int i = from; i <= to; ++i) player.critterNumList[static_cast<size_t>(i)] = 1;
    return player;
}

TEST(Catalogue, LookupsByIdRosterNumberAndRegion) {
    const Catalogue catalogue = Catalogue::Create(WorldTables()).value();
    EXPECT_EQ(catalogue.GetCritterData(1)->id, 1);
    EXPECT_EQ(catalogue.GetCritterData(254)->id, 254);
    EXPECT_EQ(catalogue.GetCritterData(0), nullptr);
    EXPECT_EQ(catalogue.GetCritterData(255), nullptr);
    EXPECT_EQ(catalogue.GetTypeData(0), nullptr);
    EXPECT_EQ(catalogue.GetTypeData(1)->color, "#ff0000");
    EXPECT_EQ(catalogue.GetCostumeData(5)->id, 5);
    EXPECT_EQ(catalogue.GetRosterNumber(7), 1007);
    EXPECT_EQ(catalogue.GetCritterId(1007), 7);
    // 5 is a creature id but nobody's roster number, since those start at 1001. An unknown number
    // gives 0, which is no creature's id.
    EXPECT_EQ(catalogue.GetCritterId(5), 0);
    EXPECT_EQ(catalogue.GetCritterDataByRosterNumber(1200)->id, 200);
    EXPECT_EQ(catalogue.GetRegionData(3)->label, "Region_3");
    EXPECT_EQ(catalogue.GetRegionData(2), nullptr);
    EXPECT_EQ(catalogue.CritterDataListByGeneration(1).size(), 154u);
    EXPECT_EQ(catalogue.CritterDataListByGeneration(2).size(), 100u);
    EXPECT_EQ(catalogue.collectionMaxId(), 2);
}

TEST(Catalogue, RosterNumberSharedByTwoRowsMapsToTheLater) {
    Catalogue::Tables t = WorldTables();
    // Index 9 is creature 10. It now shares 1003 with creature 3, and the lookup must return the
    // later row.
    t.critterDataList[9].rosterNumber = 1003;
    EXPECT_EQ(Catalogue::Create(std::move(t))->GetCritterId(1003), 10);
}

TEST(Catalogue, CountsAndCollectionTests) {
    const Catalogue catalogue = Catalogue::Create(WorldTables()).value();
    const PlayerData some = Caught({{1, 10}, {150, 160}});
    // Both ends count: 1..10 gives 10 and 150..155 gives 6, together 16.
    EXPECT_EQ(Catalogue::GetCritterCollectionNumById(&some, 1, 155), 16);
    // A last id of 0 sets no upper limit. From 0 that counts 10 + 11 = 21, and from 156 it counts
    // 156..160, which is 5.
    EXPECT_EQ(Catalogue::GetCritterCollectionNumById(&some, 0, 0), 21);
    EXPECT_EQ(Catalogue::GetCritterCollectionNumById(&some, 156, 0), 5);
    EXPECT_EQ(Catalogue::GetCritterCollectionNumById(nullptr, 0, 0), 0);
    // Creature 152 lies below 155 but counts for collection 2. So collection 1 gets 16 - 1 = 15,
    // and collection 2 gets 152 plus 156..160, which is 6.
    EXPECT_EQ(catalogue.GetCritterCollectionNumByCollectionId(&some, 1), 15);
    EXPECT_EQ(catalogue.GetCritterCollectionNumByCollectionId(&some, 2), 6);
    // Roster numbers 1005..1010 are creatures 5..10. As with ids, a last number of 0 leaves the
    // range open upwards.
    EXPECT_EQ(catalogue.GetCritterCollectionNumByRosterNumber(&some, 1005, 1010), 6);
    EXPECT_EQ(catalogue.GetCritterCollectionNumByRosterNumber(&some, 1156, 0), 5);
    EXPECT_TRUE(Catalogue::IsSnagPindle(&some));
    EXPECT_FALSE(Catalogue::IsSnag(&some, 11));
    EXPECT_FALSE(Catalogue::IsSnag(&some, 9999));
    EXPECT_FALSE(Catalogue::IsSnag(nullptr, 1));

    // Four slots cover ids 0..3, so id 10 lies outside the list and must read as not caught
    // instead of being indexed.
    const PlayerData shortList = Caught({{1, 3}}, 4);
    EXPECT_FALSE(Catalogue::IsSnag(&shortList, 10)) << "ids past the list are not caught";
}

TEST(Catalogue, SecondCollectionOpensWithThe156thCreature) {
    const Catalogue catalogue = Catalogue::Create(WorldTables()).value();
    const PlayerData first = Caught({{1, 155}});
    EXPECT_TRUE(Catalogue::IsCompleteCritterCollection155(&first));
    EXPECT_TRUE(catalogue.IsCompleteCollection(&first, 1));
    // The player already has creature 152 of collection 2, yet that alone must not count as a
    // first catch of the new collection.
    EXPECT_FALSE(catalogue.IsSnagNewGenerationCritter(&first, 2, 1));
    const PlayerData more = Caught({{1, 156}});
    EXPECT_TRUE(catalogue.IsSnagNewGenerationCritter(&more, 2, 1));
    EXPECT_FALSE(catalogue.IsSnagNewGenerationCritter(&more, 1, 1));
    // Creatures 156..160 are caught but creature 1 is missing, so the later catches do not open
    // collection 2.
    const PlayerData withoutOne = Caught({{2, 160}});
    EXPECT_FALSE(Catalogue::IsCompleteCritterCollection155(&withoutOne));
    EXPECT_FALSE(catalogue.IsSnagNewGenerationCritter(&withoutOne, 2, 1)) << "collection 1 is not complete";
}

TEST(Catalogue, TargetListFollowsProgress) {
    const Catalogue catalogue = Catalogue::Create(WorldTables()).value();
    const PlayerData fresh = Caught({});
    const PlayerData first = Caught({{1, 155}});
    const PlayerData all = Caught({{1, 254}});
    // Addresses are compared, not contents: the method returns a reference to one of the
    // catalogue's own lists, which is valid while the catalogue lives. The choice moves from
    // collection 1 to collection 2 once 1..155 are caught, and to the whole table when nothing is
    // missing.
    EXPECT_EQ(&catalogue.GetTargetCritterDataList(&fresh), &catalogue.CritterDataListByGeneration(1));
    EXPECT_EQ(&catalogue.GetTargetCritterDataList(&first), &catalogue.CritterDataListByGeneration(2));
    EXPECT_EQ(&catalogue.GetTargetCritterDataList(&all), &catalogue.GetTables().critterDataList);
    EXPECT_TRUE(catalogue.IsCritterCompleted(&all));
    EXPECT_FALSE(catalogue.IsCritterCompleted(&first));
}

TEST(Catalogue, PaddingToTheHighestIds) {
    Catalogue::Tables t;
    for (int i = 1; i <= 200; ++i) {
        CritterData critter;
        critter.id = i;
        critter.collectionId = i <= 100 ? 1 : 2;
        t.critterDataList.push_back(critter);
    }
    for (int i = 1; i <= 40; ++i) {
        CostumeData costume;
        costume.id = i;
        t.costumeDataList.push_back(costume);
    }
    for (int i = 1; i <= 12; ++i) t.titleDataList.push_back({i, 0, 0, 1});
    for (int i = 1; i <= 30; ++i) t.stampDataList.push_back({i, i <= 2 ? 0 : 3, 1});
    const Catalogue catalogue = Catalogue::Create(std::move(t)).value();

    PlayerData player;
    player.costumeId = 7;
    // The second argument is the highest advice id, so 39 must give 40 slots. The other lists
    // likewise get their highest id plus one, for example 201 for 200 creatures.
    catalogue.UpdatePlayerData(player, 40 - 1);
    EXPECT_EQ(player.critterNumList.size(), 201u);
    EXPECT_EQ(player.costumeList.size(), 41u);
    EXPECT_EQ(player.titleList.size(), 13u);
    EXPECT_EQ(player.stampList.size(), 31u);
    EXPECT_EQ(player.adviceList.size(), 40u);
    EXPECT_EQ(player.landDataIndexList, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(player.landDataPageList, (std::vector<int32_t>{1, 1, 1}));
    // The costume being worn is marked as owned, and it is the only one marked.
    EXPECT_TRUE(player.costumeList[7]);
    EXPECT_EQ(std::count(player.costumeList.begin(), player.costumeList.end(), true), 1);
    // Stamps 1 and 2 were given 0 as their second value and are owned from the start; stamp 3,
    // with 3 there, is not.
    EXPECT_TRUE(player.stampList[1] && player.stampList[2] && !player.stampList[3]);
    // Slots added for creatures are filled with -1, the not-caught value that Caught uses too.
    EXPECT_EQ(player.critterNumList[200], -1);

    // Lists are never shortened and owned stamps never cleared.
    player.critterNumList.resize(300, 0);
    player.stampList[5] = true;
    catalogue.UpdatePlayerData(player, 39);
    EXPECT_EQ(player.critterNumList.size(), 300u);
    EXPECT_TRUE(player.stampList[5]);
}

TEST(Catalogue, IdsAndAlbumPositionsAreMendedToRowsThatExist) {
    Catalogue::Tables t = WorldTables();
    t.critterDataList[9].player = 1;  // creature 10 is the first partner
    // Collection 1 has three lands of 3, 2 and 3 pages; collection 2 two lands of 2 pages.
    t.landDataList = {{1, 1, 3, "#000000", 1},
                      {2, 2, 2, "#000000", 1},
                      {3, 3, 3, "#000000", 1},
                      {4, 1, 2, "#000000", 2},
                      {5, 2, 2, "#000000", 2}};
    const Catalogue catalogue = Catalogue::Create(std::move(t)).value();
    ASSERT_EQ(catalogue.LandDataListByCollection(1).size(), 3u);

    // The land lists are indexed by collection id, so entry 1 belongs to collection 1, entry 2 to
    // collection 2, and entry 0 to neither. A land index counts from 0 and a page from 1. An
    // unknown land falls back to index 0, while a page is clamped to the land it ends up on: in
    // the third case entry 2 has land -1 and page 9, which become land 0 and page 2. Unknown
    // creatures become the first partner, 10, and unknown costumes become 0.
    const struct {
        int32_t critterId, costumeId;
        std::vector<int32_t> landIndex, landPage;
        int32_t expectedCritter, expectedCostume;
        std::vector<int32_t> expectedIndex, expectedPage;
    } cases[] = {
        {16, 3, {0, 2, 1}, {1, 3, 2}, 16, 3, {0, 2, 1}, {1, 3, 2}},    // all exist: kept
        {999, 44, {0, 1, 0}, {1, 3, 1}, 10, 0, {0, 1, 0}, {1, 2, 1}},  // page 3 of a two-page land
        {-4, 0, {0, 7, -1}, {1, 0, 9}, 10, 0, {0, 0, 0}, {1, 1, 2}},   // lands that do not exist
        {0, -1, {}, {}, 10, 0, {0, 0, 0}, {1, 1, 1}},                  // padding gives the first land
    };
    for (const auto& c : cases) {
        PlayerData player;
        player.critterId = c.critterId;
        player.costumeId = c.costumeId;
        player.landDataIndexList = c.landIndex;
        player.landDataPageList = c.landPage;
        catalogue.UpdatePlayerData(player, 3);
        EXPECT_EQ(player.critterId, c.expectedCritter) << c.critterId;
        EXPECT_EQ(player.costumeId, c.expectedCostume) << c.costumeId;
        EXPECT_EQ(player.landDataIndexList, c.expectedIndex) << c.critterId;
        EXPECT_EQ(player.landDataPageList, c.expectedPage) << c.critterId;
    }
}

TEST(Catalogue, BadTablesAreReportedWithTableAndRow) {
    // Row numbers in the messages count from 1, so damage at index 4 is reported as row 5. An id
    // must equal its row number, which is why erasing the first creature is reported as row 1 with
    // id 2. Title 1 fails because the valid tables hold no titles.
    const struct {
        std::function<void(Catalogue::Tables&)> damage;
        const char* expected;
    } cases[] = {
        {[](Catalogue::Tables& t) { t.critterDataList[4].id = 7; }, "Data/CritterData: row 5 has id 7"},
        {[](Catalogue::Tables& t) { t.critterDataList.erase(t.critterDataList.begin()); },
         "Data/CritterData: row 1 has id 2"},
        {[](Catalogue::Tables& t) { t.typeDataList[1].id = 1; }, "Data/TypeData: row 2"},
        {[](Catalogue::Tables& t) { t.costumeDataList[2].id = 9; }, "Data/CostumeData: row 3"},
        {[](Catalogue::Tables& t) { t.critterDataList[3].type2 = 3; },
         "Data/CritterData: row 4 (id 4): type 3 does not exist"},
        {[](Catalogue::Tables& t) { t.critterDataList[0].collectionId = 3; },
         "Data/CritterData: row 1 (id 1): collection 3"},
        {[](Catalogue::Tables& t) { t.critterDataList[0].critterIds = {300}; }, "creature 300"},
        {[](Catalogue::Tables& t) {
             // Two values are refused; the list needs a first id, a last id and a number to catch.
             t.critterDataList[0].critterNums = {1, 2};
         },
         "critterNums"},
        {[](Catalogue::Tables& t) { t.costumeDataList[0].titleId = 1; },
         "Data/CostumeData: row 1 (id 1): title 1 does not exist"},
        {[](Catalogue::Tables& t) { t.costumeDataList[1].player = 4; }, "no creature has player 4"},
        {[](Catalogue::Tables& t) {
             t.landDataList = {{1, 1, 3, "#000000", 3}};
         },
         "Data/LandData: row 1 (id 1): collection 3"},
        {[](Catalogue::Tables& t) {
             t.landDataList = {{1, 1, 0, "#000000", 1}};
         },
         "at least one page"},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh valid tables, so the damage from one case cannot cause the
        // error expected in the next.
        Catalogue::Tables t = WorldTables();
        c.damage(t);
        platform::Result<Catalogue> catalogue = Catalogue::Create(std::move(t));
        ASSERT_FALSE(catalogue) << c.expected;
        EXPECT_NE(catalogue.error().find(c.expected), std::string::npos) << catalogue.error();
    }
}

}  // namespace
}  // namespace core
