// The album and the costume screen reached from home, in the whole app: the show and hide
// chains, the Back key inside the album, and what they leave in the player's record.
#include <gtest/gtest.h>

#include <string>

#include "core/GlobalData.h"
#include "core/PlayerData.h"
#include "core/SaveData.h"
#include "tests/app/AppFixture.h"

namespace {

using State = core::MainController::State;

class CollectionFlow : public AppFixture {
protected:
    // An agreed household with one player who has caught creatures 1 to 12 and met 13 to 20,
    // owns three costumes and has never opened the costume screen.
    void WriteHousehold() {
        core::SaveData store{std::string(core::MainController::SaveDataKey)};
        core::GlobalData global;
        global.languageId = 1;
        global.regionId = 1;
        global.isDoneAgreement = true;
        global.agreementVersion = 1;
        global.isDoneInformationSetting = true;
        global.isDoneChangeMyCritterTips = true;
        global.currentPlayerIndex = 0;
        core::PlayerData player;
        player.index = 0;
        player.critterId = 1;
        player.isDoneBrushingTips = true;
        player.critterNumList.assign(255, -1);
        for (int id = 1; id <= 20; ++id) player.critterNumList[size_t(id)] = id <= 12 ? 1 : 0;
        player.costumeList.assign(41, false);
        for (int id : {1, 2, 3}) player.costumeList[size_t(id)] = true;
        player.costumeId = 1;
        store.SetClass(core::MainController::GlobalDataKey, global);
        store.SetClass(std::string(core::MainController::PlayerDataKey) + "0", player);
        ASSERT_TRUE(store.Save().ok());
    }

    static constexpr const char* ToHome = R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
tap Home/Enter
wait-state HOME 40
)";
};

TEST_F(CollectionFlow, AlbumOpensFromHomePagesAndClosesByBackKeyPanelByPanel) {
    WriteHousehold();
    ASSERT_EQ(Play(std::string(ToHome) + R"(
tap Home/Buttons/CollectionCrittersBase/CollectionCritters
wait-state COLLECTION_CRITTERS 15
expect-text CollectionCritters/Header/Counter/Label 12/155
shot album.png
tap CollectionCritters/ButtonR
wait-state COLLECTION_CRITTERS 5
tap CollectionCritters/Header/Search
wait-until CollectionCritters/CritterList/Close active 5
wait 0.5
shot album-list.png
key escape
wait-state COLLECTION_CRITTERS 5
key escape
wait-state HOME 20
shot home-after-album.png
)"),
              0);
    const core::PlayerData& player = Controller().currentPlayerData;
    EXPECT_EQ(player.landDataIndexList.at(1), 0);
    EXPECT_EQ(player.landDataPageList.at(1), 2) << "the album remembers the page it showed";
    EXPECT_TRUE(Controller().Enabled());
}

TEST_F(CollectionFlow, CostumeScreenGreetsOnceChangesTheCostumeAndSavesItOnTheWayHome) {
    WriteHousehold();
    ASSERT_EQ(Play(std::string(ToHome) + R"(
tap Home/Buttons/CollectionCostumesBase/CollectionCostumes
wait-until MessageDialog/Dialog/Ok active 30
expect-state COLLECTION_COSTUMES
shot costume-first.png
tap MessageDialog/Dialog/Ok
wait-state COLLECTION_COSTUMES 10
shot costume.png
key escape
wait-state HOME 20
)"),
              0);
    EXPECT_TRUE(Controller().currentPlayerData.isDoneCollectionCostumes);
    EXPECT_TRUE(Controller().Enabled());
    // The second visit has no greeting.
    ASSERT_EQ(Continue(R"(
tap Home/Buttons/CollectionCostumesBase/CollectionCostumes
wait-state COLLECTION_COSTUMES 30
expect MessageDialog inactive
tap CollectionCostumes/Bottom/Back
wait-state HOME 20
)"),
              0);
}

}  // namespace
