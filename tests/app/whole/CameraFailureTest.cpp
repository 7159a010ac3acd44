// Brush! and the costume screen when the camera is missing, will not open or stops in the middle
// of play: a message that says which (with the camera's name), then home, with no play recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "game/GameController.h"
#include "game/SessionCamera.h"
#include "platform/camera/V4L2DeviceList.h"
#include "platform/device/Permissions.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;
using GameState = game::GameController::State;
using platform::device::Permission;
using platform::device::Permissions;

enum class Camera { NONE, WILL_NOT_OPEN, STOPS };
enum class Screen { GAME, COSTUMES };

}  // namespace

class CameraFailure : public CameraAppFixture {
protected:
    // The camera's recording loops, so it stops when its frames no longer decode. The test does
    // that once play is on screen: the camera then fails at its next frame, however far the
    // camera thread of a loaded machine has got by then.
    static void SpoilFrames(const std::filesystem::path& folder) {
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
            std::ofstream(entry.path(), std::ios::trunc) << "not a picture";
    }
    // The nodes shown at the top two levels of the scene, by path: what is drawn over home.
    std::set<std::string> Shown() {
        std::set<std::string> shown;
        for (const auto& screen : host->Engine().GetScene().Root().Children()) {
            if (!screen->ActiveSelf()) continue;
            shown.insert(screen->Name());
            for (const auto& part : screen->Children())
                if (part->ActiveSelf()) shown.insert(screen->Name() + "/" + part->Name());
        }
        return shown;
    }
    std::string Message() {
        shell::MainController& app = Controller();
        return app.messageDialog->IsOpen() ? app.messageDialog->messageLabel()->GetText() : std::string();
    }
};

// Each way the camera fails, on each screen that starts it: the first message is the one that
// says what happened (never the request to allow a camera that is not there), its OK leads home,
// the stored player is as before and the camera is off.
TEST_F(CameraFailure, EveryFailedCameraEndsInItsMessageAndHomeWithNothingRecorded) {
    if (!platform::camera::V4L2DeviceList::List("/dev").empty()) GTEST_SKIP() << "this machine has a camera";
    struct Case {
        const char* name;
        Camera camera;
        Screen screen;
        const char* label;
        // The costume screen's first visit, with its welcome dialog.
        bool firstVisit = false;
    } cases[] = {
        {"no-camera-game", Camera::NONE, Screen::GAME, game::GameController::CameraNotFoundLabel},
        {"no-camera-costumes", Camera::NONE, Screen::COSTUMES, game::GameController::CameraNotFoundLabel},
        {"will-not-open-game", Camera::WILL_NOT_OPEN, Screen::GAME, game::GameController::CameraOpenFailedLabel},
        {"will-not-open-costumes", Camera::WILL_NOT_OPEN, Screen::COSTUMES,
         game::GameController::CameraOpenFailedLabel},
        {"stops-in-play", Camera::STOPS, Screen::GAME, game::GameController::CameraStoppedLabel},
        {"stops-in-costumes", Camera::STOPS, Screen::COSTUMES, game::GameController::CameraStoppedLabel},
        {"stops-in-costumes-first-visit", Camera::STOPS, Screen::COSTUMES, game::GameController::CameraStoppedLabel,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        WriteHousehold({.player = [&c](core::PlayerData& player) {
            player.playMin = 1;
            player.playNum = 2;
            player.photo = false;
            player.isDoneCollectionCostumes = !c.firstVisit;
        }});
        // Without a camera nothing grants one; a camera that is there was allowed before.
        Permissions::Shared().SetGranted(Permission::CAMERA, true);
        Permissions::Shared().SetGranted(Permission::CAMERA, c.camera != Camera::NONE);
        const std::filesystem::path frames = c.camera == Camera::NONE ? std::filesystem::path() : PlainRoomFrames(2);
        ASSERT_EQ(Play((c.camera == Camera::NONE ? std::string() : "camera " + frames.string() + "\n") +
                       app_scripts::EnterHome),
                  0);
        // The player as the app keeps it at home (filled out to the tables on the way in).
        const core::PlayerData before = Stored();
        const std::set<std::string> home = Shown();
        // Listed and probed at the start, gone by the time the camera opens.
        if (c.camera == Camera::WILL_NOT_OPEN) std::filesystem::remove_all(frames);
        ASSERT_EQ(Continue(c.screen == Screen::GAME ? "tap Home/Buttons/GameStartBase/GameStart\n"
                                                    : "tap Home/Buttons/CollectionCostumesBase/CollectionCostumes\n"),
                  0);
        shell::MainController& app = Controller();
        game::GameController& game = *app.gameController;
        bool played = false;
        // On the first visit the camera stops under the costume screen's welcome.
        const std::string welcome = Util::GetLocalizeText("Costume_Main", "CostumeFirst");
        const auto waiting = [&] { return Message().empty() || (c.firstVisit && Message() == welcome); };
        for (int i = 0; i < 30 * 15 && waiting(); ++i) {
            host->Step(1.0f / 15.0f);
            const bool onStage = game.status == GameState::GAMEPLAY || game.status == GameState::COSTUME_PREVIEW ||
                                 (c.firstVisit && Message() == welcome);
            if (played || !onStage) continue;
            played = true;
            if (c.camera == Camera::STOPS) SpoilFrames(frames);
        }
        std::string expected = Util::GetLocalizeText("Play", c.label);
        expected = Util::GetReplaceText(expected, "Camera", frames.string());
        ASSERT_EQ(Message(), expected);
        EXPECT_EQ(played, c.camera == Camera::STOPS) << "the camera fails in play, and only when it stops";
        EXPECT_FALSE(game.Camera().IsRunning());
        ASSERT_EQ(Continue("wait 1\nshot " + std::string(c.name) + ".png\ntap MessageDialog/Dialog/Ok\n" +
                           app_scripts::AnswerMessagesUntil(State::HOME, 0) + "wait 1\nshot " + c.name + "-home.png\n"),
                  0);
        EXPECT_TRUE(app.Enabled());
        EXPECT_EQ(game.status, GameState::STANDBY);
        // Home as it was before, with nothing of the screen the camera failed on over it.
        EXPECT_EQ(Shown(), home);
        const core::PlayerData after = Stored();
        EXPECT_EQ(after.playNum, before.playNum);
        EXPECT_EQ(after.critterNumList, before.critterNumList);
        EXPECT_EQ(after.dateList, before.dateList);
        EXPECT_EQ(after.oneDaySnagNum, before.oneDaySnagNum);
        EXPECT_EQ(app.currentPlayerData.playNum, before.playNum);
    }
}
