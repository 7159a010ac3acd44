#include "core/SaveRecords.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/Catalogue.h"
#include "core/SaveData.h"

namespace core {
namespace {

// A catalogue with the highest ids of a small world: creatures 1..30, costumes 1..30, titles
// 1..3, stamps 1..4 (stamp 2 needs no play dates), collections 1 and 2.
Catalogue SmallCatalogue() {
    Catalogue::Tables t;
    for (int i = 1; i <= 30; ++i) {
        CritterData critter;
        critter.id = i;
        critter.rosterNumber = i;
        critter.collectionId = i <= 20 ? 1 : 2;
        t.critterDataList.push_back(critter);
        CostumeData costume;
        costume.id = i;
        t.costumeDataList.push_back(costume);
    }
    for (int i = 1; i <= 3; ++i) t.titleDataList.push_back({i, 0, 0, 1});
    for (int i = 1; i <= 4; ++i) t.stampDataList.push_back({i, i == 2 ? 0 : 5, 1});
    return Catalogue::Create(std::move(t)).value();
}

constexpr int32_t AdviceLabels = 40;

class SaveRecordsTest : public ::testing::Test {
protected:
    SaveData Store() const { return SaveData("savedata", dir.Path() / "files", dir.Path() / "persistent"); }

    TempDir dir;
    Catalogue catalogue = SmallCatalogue();
};

TEST_F(SaveRecordsTest, ReadRecordsAreNormalised) {
    SaveData store = Store();
    store.SetValue("player_1", R"({"index":-1,"playMin":7,"collectionCritterIndex":9})");
    store.SetValue("global", R"({"currentPlayerIndex":2,"notificationHours":[1,2,3,4],"isRollbackables":[true]})");
    const GlobalData global = SaveRecords::GetGlobalData(store);
    EXPECT_EQ(global.currentPlayerIndex, -1) << "slot 2 is empty";
    EXPECT_EQ(global.notificationHours, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(global.isRollbackables, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(global.notificationActives.size(), 3u);

    const PlayerData player = SaveRecords::GetPlayerData(store, 1);
    EXPECT_EQ(player.index, 1);
    EXPECT_EQ(player.playMin, 2);
    EXPECT_EQ(player.collectionCritterIndex, 1);

    store.SetValue("global", R"({"currentPlayerIndex":1})");
    EXPECT_EQ(SaveRecords::GetGlobalData(store).currentPlayerIndex, 1);
    store.SetValue("global", R"({"currentPlayerIndex":-7})");
    EXPECT_EQ(SaveRecords::GetGlobalData(store).currentPlayerIndex, -1);
    EXPECT_EQ(SaveRecords::GetPlayerData(store, 0).index, -1) << "an empty slot reads as a new record";
    EXPECT_EQ(SaveRecords::GetPlayerData(store, 5).index, -1);
}

TEST_F(SaveRecordsTest, RecordsWithoutASlotAreNeverStored) {
    SaveData store = Store();
    PlayerData player;
    EXPECT_FALSE(SaveRecords::SetPlayerData(store, player));
    player.index = 3;
    EXPECT_FALSE(SaveRecords::SetPlayerData(store, player));
    EXPECT_TRUE(store.Dictionary().empty());
    player.index = 0;
    EXPECT_TRUE(SaveRecords::SetPlayerData(store, player));
    EXPECT_TRUE(store.HasKey("player_0"));
}

TEST_F(SaveRecordsTest, SaveStoresTheDeviceRecordAndWritesTheFile) {
    SaveData store = Store();
    GlobalData global;
    global.languageId = 6;
    ASSERT_TRUE(SaveRecords::Save(store, global));
    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(SaveRecords::GetGlobalData(reread).languageId, 6);
}

TEST_F(SaveRecordsTest, UpgradeChainFromVersion1) {
    SaveData store = Store();
    GlobalData global;
    global.playMin = 3;
    global.photo = false;
    global.currentPlayerIndex = 0;
    std::vector<bool> costumes(27, false);
    costumes[26] = true;
    PlayerData old;
    old.version = 1;
    old.index = 0;
    old.costumeId = 25;
    old.costumeList = costumes;
    old.playNum = 7;
    ASSERT_TRUE(SaveRecords::SetPlayerData(store, old));

    const PlayerData current = SaveRecords::UpdateMigration(store, global, catalogue, AdviceLabels);
    EXPECT_EQ(current.version, 4);
    EXPECT_EQ(current.costumeId, 26);
    EXPECT_TRUE(current.costumeList[25]);
    EXPECT_FALSE(current.costumeList[26]);
    EXPECT_EQ(current.playMin, 3);
    EXPECT_FALSE(current.photo);
    ASSERT_EQ(current.adviceList.size(), 40u);
    EXPECT_EQ((std::vector<int32_t>(current.adviceList.begin(), current.adviceList.begin() + 4)), (std::vector<int32_t>{1, 1, 1, 0}));
    EXPECT_EQ(current.critterNumList.size(), 31u);

    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(SaveRecords::GetPlayerData(reread, 0), current) << "each step is saved";
    EXPECT_FALSE(reread.HasKey("player_1")) << "empty slots are not written";
    EXPECT_FALSE(reread.HasKey("player_2"));
}

TEST_F(SaveRecordsTest, CostumeSwapOnlyTouchesWhatExists) {
    PlayerData empty;
    empty.version = 2;
    empty.costumeId = 25;
    SaveRecords::UpgradeFrom2To3(empty, catalogue, AdviceLabels);
    EXPECT_EQ(empty.costumeId, 25) << "an empty list exchanges nothing";
    EXPECT_EQ(empty.costumeList.size(), 31u);
    EXPECT_TRUE(empty.costumeList[25]);

    PlayerData shortList;
    shortList.version = 2;
    shortList.costumeId = 26;
    shortList.costumeList = std::vector<bool>(26, true);
    SaveRecords::UpgradeFrom2To3(shortList, catalogue, AdviceLabels);
    EXPECT_EQ(shortList.costumeId, 25);
    EXPECT_TRUE(shortList.costumeList[25]) << "entry 25 stays; entry 26 did not exist to swap with";
    EXPECT_FALSE(shortList.costumeList[26]);
}

TEST_F(SaveRecordsTest, CurrentRecordsAreLeftAlone) {
    SaveData store = Store();
    PlayerData player;
    player.index = 1;
    ASSERT_TRUE(SaveRecords::SetPlayerData(store, player));
    const std::string before = store.Dictionary().at("player_1");
    GlobalData global;
    global.currentPlayerIndex = 1;
    const PlayerData current = SaveRecords::UpdateMigration(store, global, catalogue, AdviceLabels);
    EXPECT_EQ(current.id, player.id);
    EXPECT_EQ(store.Dictionary().at("player_1"), before);
    EXPECT_FALSE(store.IsValid()) << "nothing needed saving";
}

}  // namespace
}  // namespace core
