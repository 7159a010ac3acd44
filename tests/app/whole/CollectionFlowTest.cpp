// The album and the costume screen reached from home, in the whole app: the show and hide
// chains, the Back key inside the album, and what they leave in the player's record.
#include <gtest/gtest.h>

#include <string>

#include "app/PermissionPrompts.h"
#include "collection/AlbumNavigator.h"
#include "collection/CollectionCritters.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/services/DeveloperSettings.h"
#include "core/ui/Transition.h"
#include "platform/device/Permissions.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Texture.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

// Tests run text scripts against the whole app, then check the live controller those scripts leave
// behind. Each test writes its household first, because Play starts the app on what is stored;
// Continue then carries on with the same running app. A test that needs another player state after
// that changes the controller's currentPlayerData directly. The camera tests feed still frames
// through the script's camera command. Permissions and developer settings are shared objects that
// outlive a single app run, so a test has to set them itself and must not leak them into the next.
class CollectionFlow : public AppFixture {
protected:
    // An agreed household with one player who has caught creatures 1 to 12 and met 13 to 20,
    // owns three costumes and has never opened the costume screen.
    void TearDown() override {
        // The setting lives in a shared instance. It is cleared here and not at the end of the
        // test that sets it, because a failed ASSERT leaves the test body early while TearDown
        // still runs.
        core::DeveloperSettings::Instance().noFaceTrackingToggle = false;
        AppFixture::TearDown();
    }

    // `photos`: every creature caught and medal 4 owned, so the stage offers its photo button.
    void WriteHousehold(bool photos = false) {
        // The base class must be named: this method hides the fixture's own WriteHousehold, which
        // takes the options struct.
        AppFixture::WriteHousehold({.player = [photos](core::PlayerData& player) {
            // The list is indexed by creature id: -1 is not met, 0 is met but not caught, 1 is
            // caught. So id 12 gets 1, id 13 gets 0 and id 21 stays at -1. Slot 0 belongs to no
            // creature in this set-up.
            player.critterNumList.assign(255, -1);
            for (int id = 1; id <= 20; ++id) player.critterNumList[size_t(id)] = id <= 12 ? 1 : 0;
            // Costume ids are used directly as indexes, so 41 entries hold ids up to 40.
            player.costumeList.assign(41, false);
            for (int id : {1, 2, 3}) player.costumeList[size_t(id)] = true;
            player.costumeId = 1;
            if (photos) {
                // Replaces the mixed list written above, so this has to come after it.
                player.critterNumList.assign(255, 1);
                player.titleList.assign(20, false);
                player.titleList[4] = true;
                player.isDoneCollectionCostumes = true;
                // With all creatures caught, the message about the completed first collection
                // would be due at home and would cover the button the script taps. Marking it as
                // done keeps home free.
                player.isDoneCritterNewGenerationSnagMessage = true;
            }
        }});
    }

    // A camera of still frames: a plain room, no face.
    std::string CameraFrames() { return PlainRoomFrames(2).string(); }
};

// The album takes input only once the wipe into it has gone: until then a tap would land on the
// wipe over a screen that cannot be seen whole.
TEST_F(CollectionFlow, TheAlbumTakesInputOnlyOnceTheWipeHasGone) {
    WriteHousehold();
    // The script ends at the tap with no wait-state, so the wipe is still ahead when the next step
    // starts watching for input.
    ASSERT_EQ(Play(std::string(app_scripts::EnterHome) +
                   "tap Home/Buttons/CollectionCrittersBase/CollectionCritters\n"),
              0);
    ASSERT_TRUE(RunUntilInput(State::COLLECTION_CRITTERS, 10.0f));
    EXPECT_FALSE(Controller().transition->GetNode().ActiveSelf());
}

// The first Back closes the creature list and leaves the album open; the second leaves the album
// for home.
TEST_F(CollectionFlow, AlbumOpensFromHomePagesAndClosesByBackKeyPanelByPanel) {
    WriteHousehold();
    ASSERT_EQ(Play(std::string(app_scripts::EnterHome) + R"(
tap Home/Buttons/CollectionCrittersBase/CollectionCritters
wait-state COLLECTION_CRITTERS 15
wait 0.5
expect-text CollectionCritters/Header/Counter/Label 12/155
shot album.png
tap CollectionCritters/ButtonR
wait 0.5
wait-state COLLECTION_CRITTERS 5
tap CollectionCritters/Header/Search
wait-until CollectionCritters/CritterList/Close active 5
wait 0.5
wait-state COLLECTION_CRITTERS 5
shot album-list.png
key escape
wait 1
wait-state COLLECTION_CRITTERS 5
expect CollectionCritters/CritterList inactive
key escape
wait-state HOME 20
shot home-after-album.png
)"),
              0);
    const core::PlayerData& player = Controller().currentPlayerData;
    EXPECT_EQ(player.landDataIndexList.at(1), 0);
    // Pages count from 1 while the land index above counts from 0: one tap on ButtonR moves the
    // album from page 1 to page 2 of the first land.
    EXPECT_EQ(player.landDataPageList.at(1), 2) << "the album remembers the page it showed";
    EXPECT_TRUE(Controller().Enabled());
}

TEST_F(CollectionFlow, AlbumOpensAtTheLatestCatch) {
    WriteHousehold();
    // Home must be reached first, since the catch below is added to the player the running app has
    // loaded.
    ASSERT_EQ(Play(app_scripts::EnterHome), 0);
    // Creature 60 lives on the third land's second page.
    Controller().currentPlayerData.critterNumList[60] = 1;
    // The catch alone changes the count; the new mark is what singles out creature 60 as the
    // latest.
    Controller().newMarks.AddNewCritterId(0, 60);
    ASSERT_EQ(Continue(R"(
tap Home/Buttons/CollectionCrittersBase/CollectionCritters
wait-state COLLECTION_CRITTERS 15
)"),
              0);
    const collection::AlbumNavigator& at = Controller().collectionCritters->Navigator();
    EXPECT_EQ(at.collectionIndex(), 1);
    EXPECT_EQ(at.ShownLand()->landId, 3);
    EXPECT_EQ(at.landDataPage(), 2);
}

TEST_F(CollectionFlow, AlbumTellsOnceThatTheSecondCollectionHasOpened) {
    WriteHousehold();
    ASSERT_EQ(Play(app_scripts::EnterHome), 0);
    // A reference, not a copy, so the check after the script reads the flag the album has set in
    // the live record.
    core::PlayerData& player = Controller().currentPlayerData;
    // The first collection ends at 155, so 160 catches complete it and reach five creatures into
    // the second.
    for (int id = 1; id <= 160; ++id) player.critterNumList[size_t(id)] = 1;
    // This flag belongs to the message shown at home. The album's own message has a separate flag,
    // which stays unset so that it can open here.
    player.isDoneCritterNewGenerationSnagMessage = true;
    player.collectionCritterIndex = 2;
    ASSERT_EQ(Continue(R"(
tap Home/Buttons/CollectionCrittersBase/CollectionCritters
wait-until MessageDialog/Dialog/Ok active 20
wait-state COLLECTION_CRITTERS 5
shot album-new-collection.png
tap MessageDialog/Dialog/Ok
wait 0.5
wait-state COLLECTION_CRITTERS 5
expect MessageDialog inactive
expect CollectionCritters/Header/CollectionChange active
)"),
              0);
    EXPECT_TRUE(player.isDoneCritterNewGenerationCollectionMessage);
    EXPECT_EQ(Controller().collectionCritters->Navigator().collectionIndex(), 2) << "the player's own collection";
}

// The photo step after a session: without photos taken, or with photos turned off, it leads home.
TEST_F(CollectionFlow, PhotoStepWithoutPhotosGoesStraightHome) {
    WriteHousehold();
    ASSERT_EQ(Play(app_scripts::EnterHome), 0);
    for (bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "photos on, none taken" : "photos off");
        Controller().currentPlayerData.photo = photo;
        // Input is switched off as it would be in the middle of a screen change. The check for
        // Enabled below then proves that the photo step turned it on again.
        Controller().SetEnabled(false);
        Controller().ShowPhotoSelector();
        ASSERT_EQ(Continue("wait-state HOME 20\nexpect PhotoSelector inactive\n"), 0);
        EXPECT_TRUE(Controller().Enabled());
    }
}

TEST_F(CollectionFlow, CostumeScreenGreetsOnTheFirstVisitAndGoesHomeByBack) {
    WriteHousehold();
    // The camera was allowed before.
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::CAMERA, true);
    ASSERT_EQ(Play(std::string(app_scripts::EnterHome) + "camera " + CameraFrames() + R"(
tap Home/Buttons/CollectionCostumesBase/CollectionCostumes
wait-until MessageDialog/Dialog/Ok active 30
wait-state COLLECTION_COSTUMES 5
shot costume-first.png
tap MessageDialog/Dialog/Ok
wait-state COLLECTION_COSTUMES 10
wait 0.3
shot costume.png
key escape
wait-state HOME 20
)"),
              0);
    // The visit itself must set this flag, or the welcome would greet the player again next time.
    EXPECT_TRUE(Controller().currentPlayerData.isDoneCollectionCostumes);
    EXPECT_TRUE(Controller().Enabled());
}

TEST_F(CollectionFlow, OnADesktopTheCameraIsTheUsersToAllowAndSettingsShowItsSwitch) {
    WriteHousehold();
    ASSERT_EQ(Play(app_scripts::EnterHome), 0);
    platform::device::Permissions& permissions = platform::device::Permissions::Shared();
    // Installed after Play because it needs the running controller, whose dialogs carry the
    // questions. These dialogs share one node, so the script tells them apart by their buttons and
    // message text.
    app::PermissionPrompts::Install(permissions, Controller());
    // Asked, refused twice, then turned on from the settings page the app shows.
    ASSERT_EQ(Continue("camera " + CameraFrames() + R"(
tap Home/Buttons/CollectionCostumesBase/CollectionCostumes
wait-until MessageDialog/Dialog/Ok active 30
wait-state COLLECTION_COSTUMES 5
expect-text MessageDialog/Dialog/Message To try on costumes, we need the camera. Please allow it.
tap MessageDialog/Dialog/Ok
wait-until MessageDialog/Dialog/Cancel active 10
wait-state COLLECTION_COSTUMES 5
expect-text MessageDialog/Dialog/Message Brightbrush would like to use this computer's camera to see you brush.
shot camera-question.png
tap MessageDialog/Dialog/Cancel
wait-until MessageDialog/Dialog/Back active 10
wait-state COLLECTION_COSTUMES 5
expect-text MessageDialog/Dialog/Message Without the camera you cannot try on costumes.
tap MessageDialog/Dialog/Back
wait-until MessageDialog/Dialog/Cancel active 10
wait-state COLLECTION_COSTUMES 5
tap MessageDialog/Dialog/Cancel
wait-until MessageDialog/Dialog/Ok active 10
wait-state COLLECTION_COSTUMES 5
expect-text MessageDialog/Dialog/Message Please turn on the camera for this app in Settings.
tap MessageDialog/Dialog/Ok
wait-until MessageDialog/Dialog/Cancel active 10
wait-state COLLECTION_COSTUMES 5
expect-text MessageDialog/Dialog/Message The camera is off for Brightbrush. Turn it on here?
shot camera-settings.png
tap MessageDialog/Dialog/Ok
wait-state COLLECTION_COSTUMES 30
)"),
              0);
    // Two refusals must not be final: the switch in the settings dialog still ends in a granted
    // permission.
    EXPECT_TRUE(permissions.IsGranted(platform::device::Permission::CAMERA));
}

TEST_F(CollectionFlow, CostumePhotoGoesToTheEditorAndTheEditorsBackReturnsToTheStage) {
    // The full household has already seen the costume welcome, so the stage opens without a dialog
    // in the script's way.
    WriteHousehold(true);
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::CAMERA, true);
    // Both permissions are granted up front. A request would open in the same MessageDialog, and
    // the script would take its Ok for the editor's hint.
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, true);
    // No face in the still frames: the photo button is open without face tracking.
    core::DeveloperSettings::Instance().noFaceTrackingToggle = true;
    ASSERT_EQ(Play(std::string(app_scripts::EnterHome) + "camera " + CameraFrames() + R"(
tap Home/Buttons/CollectionCostumesBase/CollectionCostumes
wait-state COLLECTION_COSTUMES 30
wait 0.5
expect CollectionCostumes/Bottom/Photo active
shot stage-with-photo.png
tap CollectionCostumes/Bottom/Photo
wait-until MessageDialog/Dialog/Ok active 20
wait-state COSTUME_PHOTO_EDITOR 5
shot editor-hint.png
tap MessageDialog/Dialog/Ok
wait 1
wait-state COSTUME_PHOTO_EDITOR 5
expect CollectionCostumes inactive
shot editor.png
key escape
wait-until MessageDialog/Dialog/Ok active 5
wait-state COSTUME_PHOTO_EDITOR 5
tap MessageDialog/Dialog/Ok
wait-state COLLECTION_COSTUMES 20
expect PhotoEditor inactive
wait 0.3
shot stage-again.png
)"),
              0);
}

}  // namespace
