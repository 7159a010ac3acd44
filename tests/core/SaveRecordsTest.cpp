/*
 * Checks how save records are read, stored and upgraded, mostly by putting JSON text straight into
 * a SaveData store and reading it back through SaveRecords. Reading has to normalise whatever was
 * stored, so many cases pair a damaged text with the values that must come out. The migration
 * cases build records of an older version, run the upgrade and compare the result in memory and,
 * through a second store over the same directories, on disk. The fixture gives each test its own
 * temporary directory and a catalogue whose highest ids set the lengths of the creature and
 * costume lists after an upgrade.
 */
#include "core/save/SaveRecords.h"

#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "core/data/Catalogue.h"
#include "core/save/SaveData.h"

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

// Passed to the upgrade as the number of advice entries; the chain from version 1 must end with an
// adviceList of exactly this length.
constexpr int32_t AdviceLabels = 40;

class SaveRecordsTest : public ::testing::Test {
protected:
    // Each call makes a separate store over the same two directories. A second store that calls
    // Load() sees only what the first has written to disk, which is how the tests imitate a
    // restart.
    SaveData Store() const { return SaveData("savedata", dir.Path() / "files", dir.Path() / "persistent"); }

    TempDir dir;
    Catalogue catalogue = SmallCatalogue();
};

TEST_F(SaveRecordsTest, ReadRecordsAreNormalised) {
    SaveData store = Store();
    // The text says index -1 but the key names slot 1, and the slot of the key wins. playMin 7
    // falls back to 2 rather than to the nearest larger setting: the upgrade test keeps a 3.
    store.SetValue("player_1", R"({"index":-1,"playMin":7,"collectionCritterIndex":9})");
    // The lists must come out with three entries each: the surplus hour 4 is dropped, the two
    // missing flags are filled with false, and notificationActives, absent from the text, is
    // created at full length.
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

    // With a record in slot 1 the index is kept, so the -1 above was due to the empty slot 2.
    store.SetValue("global", R"({"currentPlayerIndex":1})");
    EXPECT_EQ(SaveRecords::GetGlobalData(store).currentPlayerIndex, 1);
    store.SetValue("global", R"({"currentPlayerIndex":-7})");
    EXPECT_EQ(SaveRecords::GetGlobalData(store).currentPlayerIndex, -1);
    EXPECT_EQ(SaveRecords::GetPlayerData(store, 0).index, -1) << "an empty slot reads as a new record";
    // Slot 5 is past the last one (SetPlayerData already refuses 3), and reading it gives a new
    // record instead of failing.
    EXPECT_EQ(SaveRecords::GetPlayerData(store, 5).index, -1);
}

TEST_F(SaveRecordsTest, ARecordThatDoesNotParseIsAnEmptySlot) {
    SaveData store = Store();
    store.SetValue("player_1", "not json");
    store.SetValue("global", R"({"currentPlayerIndex":1})");
    EXPECT_EQ(SaveRecords::GetGlobalData(store).currentPlayerIndex, -1);
    EXPECT_FALSE(SaveRecords::ReadPlayer(store, 1).has_value());
    EXPECT_EQ(SaveRecords::GetPlayerData(store, 1).index, -1) << "not a live player with creature 0";

    // The index is set by hand and so bypasses the check in GetGlobalData; the migration itself
    // has to notice that slot 1 holds no readable record. Storing a new one there would replace
    // the only copy of the text.
    GlobalData global;
    global.currentPlayerIndex = 1;
    SaveRecords::UpdateMigration(store, global, catalogue, AdviceLabels);
    EXPECT_EQ(store.Dictionary().at("player_1"), "not json") << "what is left of the record is not overwritten";
}

// Each row stores one record text and names what reading must make of it.
TEST_F(SaveRecordsTest, ValuesOutsideTheirMeaningAreNormalisedWhenRead) {
    // `holds` receives both records, so one row type serves both keys; `expected` only appears in
    // the failure message.
    struct Case {
        const char* key;
        const char* stored;
        std::function<bool(const GlobalData&, const PlayerData&)> holds;
        const char* expected;
    };
    const Case cases[] = {
        {"global", R"({"bgm":9,"se":-2})", [](auto& g, auto&) { return g.bgm == 5 && g.se == 0; },
         "levels kept in 0..5"},
        {"global", R"({"bgm":3,"se":0})", [](auto& g, auto&) { return g.bgm == 3 && g.se == 0; },
         "levels inside are kept"},
        {"global", R"({"notificationHours":[24,7,-1],"notificationMinutes":[60,30,0]})",
         [](auto& g, auto&) {
             // Defaults go by position: hours 24 and -1 become 8 and 19, those of the first and
             // third reminder, while 7 stays. Minute 60 becomes 0 and not 59, so a bad time is
             // replaced, not clamped.
             return g.notificationHours == std::vector<int32_t>{8, 7, 19} &&
                    g.notificationMinutes == std::vector<int32_t>{0, 30, 0};
         },
         "reminder times outside the clock take their defaults"},
        {"global", R"({"migrationCount":-4,"rollbackAppLaunchCount":-1})",
         [](auto& g, auto&) { return g.migrationCount == 0 && g.rollbackAppLaunchCount == 0; }, "counts not negative"},
        {"global", R"({"bgm":1e400,"se":2,"languageId":4})",
         [](auto& g, auto&) { return g.bgm == 5 && g.se == 2 && g.languageId == 4; },
         "a number too large for a double is one bad member"},
        {"player_0", R"({"birthMonth":13,"birthDay":9})",
         [](auto&, auto& p) { return p.birthMonth == 1 && p.birthDay == 9; }, "month 13 becomes 1"},
        {"player_0", R"({"birthYear":2019,"birthMonth":2,"birthDay":31})",
         [](auto&, auto& p) { return p.birthDay == 28; }, "day kept inside its month"},
        {"player_0", R"({"birthDay":0})", [](auto&, auto& p) { return p.birthDay == 1; }, "day 0 becomes 1"},
        {"player_0", R"({"gender":7})", [](auto&, auto& p) { return p.gender == PlayerData::GenderMale; },
         "unknown gender"},
        {"player_0", R"({"gender":0})", [](auto&, auto& p) { return p.gender == PlayerData::GenderHide; },
         "hidden gender kept"},
        {"player_0", R"({"playNum":-3,"oneDaySnagNum":-1,"sureBallNum":-9,"advicePlayNum":-2})",
         [](auto&, auto& p) {
             return p.playNum == 0 && p.oneDaySnagNum == 0 && p.sureBallNum == 0 && p.advicePlayNum == 0;
         },
         "negative play counts"},
        {"player_0", R"({"playNum":2000000})", [](auto&, auto& p) { return p.playNum == PlayerData::MaxPlayNum; },
         "play count capped"},
        {"player_0", R"({"critterNumList":[-1,-5,3,250],"adviceList":[-1,2]})",
         [](auto&, auto& p) {
             // The lower limits differ: critterNumList allows -1, so -5 rises to -1 and 250 falls
             // to 99, while adviceList starts at 0 and its -1 becomes 0.
             return p.critterNumList == std::vector<int32_t>{-1, -1, 3, 99} &&
                    p.adviceList == std::vector<int32_t>{0, 2};
         },
         "per-creature and advice counts"},
        {"player_0", R"({"playMin":7,"collectionCritterIndex":9})",
         [](auto&, auto& p) { return p.playMin == 2 && p.collectionCritterIndex == 1; },
         "brushing minutes and collection"},
        {"player_0", R"({"playNum":1e400,"critterId":16,"happyBirthDate":"x"})",
         [](auto&, auto& p) { return p.index == 0 && p.playNum == 0 && p.critterId == 16 && p.happyBirthDate == "x"; },
         "an overflowing member keeps its default and the rest is read"},
        {"player_0", R"({"adviceList":[1,1e999,2],"playNum":5})",
         [](auto&, auto& p) {
             // The bad element becomes 0 but keeps its place, since dropping it would shift the 2
             // to another index.
             return p.adviceList == std::vector<int32_t>{1, 0, 2} && p.playNum == 5;
         },
         "an overflow inside a list spoils only that element"},
    };
    // A new store for each row keeps one row's text out of the next. Both records are read every
    // time; the one without stored text simply gives its defaults.
    for (const Case& c : cases) {
        SaveData store = Store();
        store.SetValue(c.key, c.stored);
        const GlobalData global = SaveRecords::GetGlobalData(store);
        const PlayerData player = SaveRecords::GetPlayerData(store, 0);
        EXPECT_TRUE(c.holds(global, player)) << c.expected << ": " << c.stored;
    }
}

// A new record has index -1 and 3 is one past the last slot. Both must be refused without leaving
// a key behind, which is why the store is checked before the valid index 0 is tried.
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
    // A separate store, so languageId 6 can only have come from the file.
    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(SaveRecords::GetGlobalData(reread).languageId, 6);
}

TEST_F(SaveRecordsTest, UpgradeChainFromVersion1) {
    SaveData store = Store();
    GlobalData global;
    // In a version 1 save these settings are taken from the global record; the upgrade has to
    // carry playMin 3 and photo false into the player.
    global.playMin = 3;
    global.photo = false;
    global.currentPlayerIndex = 0;
    // 27 entries make 26 the last index. Costumes 25 and 26 change places in the upgrade, so the
    // flag set at 26 must move to 25 while costumeId goes from 25 to 26.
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
    EXPECT_EQ((std::vector<int32_t>(current.adviceList.begin(), current.adviceList.begin() + 4)),
              (std::vector<int32_t>{1, 1, 1, 0}));
    // Lists are indexed by id and the catalogue ends at 30, so 31 entries are needed, entry 0
    // included.
    EXPECT_EQ(current.critterNumList.size(), 31u);

    // The test never calls Save(), so whatever is found here was written by UpdateMigration.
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
    // Neither entry exists to exchange, so costumeId stays 25. The list still grows to the
    // catalogue's length, and entry 25 is set to agree with costumeId.
    SaveRecords::UpgradeFrom2To3(empty, catalogue, AdviceLabels);
    EXPECT_EQ(empty.costumeId, 25) << "an empty list exchanges nothing";
    EXPECT_EQ(empty.costumeList.size(), 31u);
    EXPECT_TRUE(empty.costumeList[25]);

    PlayerData shortList;
    shortList.version = 2;
    shortList.costumeId = 26;
    // 26 entries end at index 25. costumeId 26 still becomes 25, but there is no flag at 26 to
    // move down, so the true at 25 must survive and the added entry 26 must be false.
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
    // A copy, so that a change made in the store by the migration cannot also change the text it
    // is compared with.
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
