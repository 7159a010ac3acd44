/*
 * Checks the content of the shipped tables, where the other data tests use rows made up in code.
 * SetUp points the shared asset root at the real data, and each test then loads what it needs
 * through Catalogue::Load or the Table helper. The checks tie tables to each other and to ids and
 * counts written out here: partners to costumes, creatures to lands and pages, stamps to
 * collections, and hints to fixed ids. An edit to the data that breaks such a link fails here with
 * the id of the row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "core/data/Catalogue.h"
#include "core/data/DarkData.h"
#include "core/data/DataTable.h"
#include "core/data/HintData.h"
#include "core/data/LandData.h"
#include "core/data/StainData.h"
#include "core/data/TableCheck.h"
#include "platform/assets/AssetStore.h"

namespace core {
namespace {

// The shipped tables, from the built asset pack when it exists, else from the sources.
class DefaultCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One file decides for the whole pack: if the built CritterData table exists, all tables
        // are read from the build folder.
        const std::filesystem::path built = std::filesystem::path(BB_BINARY_DIR) / "assets";
        platform::assets::AssetStore::SetSharedRoot(std::filesystem::exists(built / "Data" / "CritterData.txt")
                                                        ? built
                                                        : std::filesystem::path(BB_SOURCE_DIR) / "assets" / "pack");
    }
    // The root is shared by the process, so it is put back for tests that run later.
    void TearDown() override { platform::assets::AssetStore::SetSharedRoot("assets"); }

    // Loads one table that the test wants to read directly. A failed load is reported and gives an
    // empty list; ASSERT cannot be used here, because it returns without a value.
    template <class Row>
    std::vector<Row> Table(const char* name) {
        platform::Result<std::vector<Row>> rows = DataTable::Load<Row>(name);
        EXPECT_TRUE(rows) << rows.error();
        return rows ? std::move(rows).value() : std::vector<Row>{};
    }
};

TEST_F(DefaultCatalogueTest, CatalogueLoadsAndHoldsBothCollections) {
    platform::Result<Catalogue> loaded = Catalogue::Load();
    ASSERT_TRUE(loaded) << loaded.error();
    // Refers into loaded, which has to stay alive for the rest of the test.
    const Catalogue& catalogue = *loaded;
    const Catalogue::Tables& t = catalogue.GetTables();
    EXPECT_EQ(catalogue.CritterDataListByGeneration(1).size(), 154u);
    EXPECT_EQ(catalogue.CritterDataListByGeneration(2).size(), 100u);
    EXPECT_EQ(t.critterDataList.size(), 254u);
    for (const CritterData& c : catalogue.CritterDataListByGeneration(1)) EXPECT_LE(c.id, 155);
    // The special creature has an id below 155 but belongs to the second collection, which is why
    // the first holds 154 creatures and not 155.
    EXPECT_EQ(catalogue.GetCritterData(Catalogue::PindleId)->collectionId, 2);

    // These ids have to exist in the data whatever else changes; the two loops below ask more of
    // some of them.
    for (int id : {16, 19, 25, 89, 122, 133, 152, 153, 154, 155, 156, 159, 162, 176, 189, 199, 200, 201, 238})
        EXPECT_NE(catalogue.GetCritterData(id), nullptr) << "creature " << id;
    for (int id : {156, 159, 162}) EXPECT_GT(catalogue.GetCritterData(id)->player, 0) << "partner " << id;
    // These two must have no unlock rule of either kind.
    for (int id : {16, 19})
        EXPECT_TRUE(catalogue.GetCritterData(id)->critterIds.empty() &&
                    catalogue.GetCritterData(id)->critterNums.empty());
    const auto firstPartners = std::count_if(t.critterDataList.begin(), t.critterDataList.end(),
                                             [](const CritterData& c) { return c.player > 0 && c.collectionId == 1; });
    EXPECT_GE(firstPartners, 3) << "three players need three partners of the first collection";

    // Every partner has its own costume.
    for (const CritterData& c : t.critterDataList)
        if (c.player > 0) {
            EXPECT_TRUE(std::any_of(t.costumeDataList.begin(), t.costumeDataList.end(),
                                    [&](const CostumeData& costume) { return costume.player == c.player; }))
                << "partner " << c.id;
        }

    // Unlock rules stay within the creature's own collection, so each collection can be completed.
    for (const CritterData& c : t.critterDataList) {
        for (int id : c.critterIds) EXPECT_EQ(catalogue.GetCritterData(id)->collectionId, c.collectionId) << c.id;
        if (!c.critterNums.empty()) {
            // The three values are first id, last id and how many of them must be caught. For 1,
            // 10, 5 the range holds 10 creatures, so 5 is possible; 11 never could be, and the
            // creature would stay locked.
            const int range = c.critterNums[1] - c.critterNums[0] + 1;
            EXPECT_LE(c.critterNums[2], range) << c.id;
        }
    }
}

TEST_F(DefaultCatalogueTest, CostumesMatchTheAwardRules) {
    const Catalogue catalogue = Catalogue::Load().value();
    for (int id : {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32, 33, 36, 37}) {
        const CostumeData* costume = catalogue.GetCostumeData(id);
        // Has to be an ASSERT, since the pointer is used right after.
        ASSERT_NE(costume, nullptr) << "costume " << id;
        // Title, land and creature count are zero when unused, so a sum below 1 means that none of
        // the three general rules also awards this costume.
        EXPECT_LT(costume->titleId + costume->landId + costume->critterNum, 1)
            << "costume " << id << " has its own rule";
        // Nor may the costume belong to a partner.
        EXPECT_LT(costume->player, 1) << "costume " << id;
    }
    // 19 is won by that many completed charges of good brushing in the costume preview, 20 by
    // tapping the partner on the home screen that many times in one visit.
    for (int id : {17, 18, 19, 20, 21, 25})
        EXPECT_TRUE(TableCheck::CountedCostume(*catalogue.GetCostumeData(id))) << "costume " << id;
    EXPECT_GE(catalogue.titleMaxId(), 6);
}

TEST_F(DefaultCatalogueTest, StampsFillTwoSealPages) {
    const Catalogue catalogue = Catalogue::Load().value();
    const std::vector<StampData>& stamps = catalogue.GetTables().stampDataList;
    // Stops the test on a short table, because the loop below reads 40 rows by index.
    ASSERT_GE(stamps.size(), 40u);
    // Position matters, not just the number: rows 0..19 belong to collection 1 and rows 20..39 to
    // collection 2.
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(stamps[i].collectionId, i < 20 ? 1 : 2) << "stamp row " << i;
    // At least one stamp must need no days; UpdatePlayerData gives such stamps to a player from
    // the start.
    EXPECT_TRUE(std::any_of(stamps.begin(), stamps.end(), [](const StampData& s) { return s.dateNum <= 0; }));
    const std::vector<PhotoFrameData>& frames = catalogue.GetTables().photoFrameDataList;
    // Equal neighbours are allowed, so this demands grouping by collection but no order within a
    // group.
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end(), [](const PhotoFrameData& a, const PhotoFrameData& b) {
        return a.collectionId < b.collectionId;
    })) << "frames of the first collection come first";
    for (int region = 1; region <= 5; ++region) EXPECT_NE(catalogue.GetRegionData(region), nullptr);
}

TEST_F(DefaultCatalogueTest, LandsListTheSameSevenLandsForBothCollections) {
    const Catalogue catalogue = Catalogue::Load().value();
    const std::vector<LandData> lands = Table<LandData>("LandData");
    std::vector<int> first, second;
    // Row order is kept, so the comparison below also fixes the order of the lands within each
    // collection.
    for (const LandData& land : lands) (land.collectionId == 1 ? first : second).push_back(land.landId);
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(first, second);
    for (const CritterData& c : catalogue.GetTables().critterDataList) {
        // A land id occurs once per collection, so both values are needed to find the row whose
        // page count applies to this creature.
        auto land = std::find_if(lands.begin(), lands.end(), [&](const LandData& l) {
            return l.collectionId == c.collectionId && l.landId == c.landId;
        });
        // Checked before land is dereferenced for its page count.
        ASSERT_NE(land, lands.end()) << "creature " << c.id;
        EXPECT_GE(c.page, 1) << "creature " << c.id;
        EXPECT_LE(c.page, land->page) << "creature " << c.id;
        // The special creature is shown at (-430, 180) on land 6, page 1 while the second
        // collection is locked; that place stays free.
        if (c.collectionId == 1 && c.landId == 6 && c.page == 1) {
            // Distance from that place: a creature at (-340, 300) is off by 90 and 120, which is
            // exactly 150 and still too close.
            EXPECT_GT(std::hypot(c.pageX + 430, c.pageY - 180), 150) << "creature " << c.id;
        }
    }
}

TEST_F(DefaultCatalogueTest, SessionTables) {
    const std::vector<DarkData> dark = Table<DarkData>("DarkData");
    EXPECT_TRUE(TableCheck::DarkTable(dark, 3));
    std::set<int> levels;
    for (const DarkData& row : dark) levels.insert(row.level);
    // Comparing the whole set catches a missing level as well as an unexpected one, such as 6.
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3, 4, 5})) << "a boss place and enemies for each of the five levels";
    EXPECT_TRUE(
        std::any_of(dark.begin(), dark.end(), [](const DarkData& row) { return row.tutorial && row.level > 0; }));
    EXPECT_TRUE(TableCheck::StainTable(Table<StainData>("StainData")));

    const std::vector<HintData> hints = Table<HintData>("HintData");
    // Having the id is not enough: one row must carry it together with a label and a document that
    // are both filled.
    for (int id : {11, 12, 13, 101, 102, 1010, 1021, 1022, 1023, 1030, 1040, 1050, 1060, 1070, 1080, 1090, 1100})
        EXPECT_TRUE(
            std::any_of(hints.begin(), hints.end(),
                        [&](const HintData& h) { return h.id == id && !h.label.empty() && !h.document.empty(); }))
            << "hint " << id;
}

}  // namespace
}  // namespace core
