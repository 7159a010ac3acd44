// A child's whole session in the app on the real detection: the camera is a brushing clip made
// from a face photo, nothing is forced; brushing alone cleans the teeth, calls the boss and ends
// in a result that is recorded.
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/PlayerData.h"
#include "core/data/Util.h"
#include "core/save/SaveData.h"
#include "core/ui/MessageDialog.h"
#include "game/EnemyRules.h"
#include "game/GameController.h"
#include "game/SessionCamera.h"
#include "platform/base/Clock.h"
#include "platform/base/ThreadPool.h"
#include "platform/device/Permissions.h"
#include "platform/ui/EventSystem.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"
#include "tools/brushclip/ClipMaker.h"

namespace {

using State = shell::MainController::State;
using GameState = game::GameController::State;
using platform::device::Permission;
using platform::device::Permissions;

// The clip runs at 15 frames a second and the app takes one of its frames each frame: the stroke
// step is time-based and the motion rules still see the 3 Hz brushing in it, at half the frames
// of a 30-per-second camera.
constexpr double ClipFps = 15;
constexpr float CameraFrame = float(1.0 / ClipFps);
// Frames once the camera is off again: results and awards only animate.
constexpr float ScreenFrame = 0.1f;

}  // namespace

class BrushingClip : public CameraAppFixture {
protected:
    // One app frame; the detection's work on it ends before the next, as a phone's frame
    // interval leaves it time to, so a loaded machine sees the same session.
    void Frame(float seconds) {
        host->Step(seconds);
        platform::ThreadPool::Shared().WaitIdle();
        const std::string name(shell::MainController::StateName(Status()));
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    }
    std::vector<std::string> seen;
};

// A one-minute player presses start on home; the clip's brushing is recognised on the face it
// tracks, strokes clean the teeth until the boss comes at its time, the capture ball is thrown by
// Back, the result and the awards are answered, and the app is home with the session on disk.
TEST_F(BrushingClip, AOneMinuteSessionOnTheRealDetectionIsPlayedAndRecorded) {
    const std::filesystem::path photo = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
    if (!std::filesystem::exists(photo)) GTEST_SKIP() << "opencv-doc is not installed";
    cv::Mat rgb;
    cv::cvtColor(cv::imread(photo.string()), rgb, cv::COLOR_BGR2RGB);
    const std::filesystem::path clip = dataDir / "clip";
    const auto frames = brushclip::MakeFrames(rgb, {145, 78, 146, 209}, {.frames = 150, .fps = ClipFps});
    ASSERT_TRUE(brushclip::WriteFrames(frames, clip).ok());

    WriteHousehold({.player = [](core::PlayerData& player) {
        player.playMin = 1;
        player.playNum = 2;
        player.photo = false;
    }});
    const core::PlayerData before = Stored();
    ASSERT_EQ(Play("camera " + clip.string() + "\n" + app_scripts::Enter +
                   "wait-state HOME 40\ntap Home/Buttons/GameStartBase/GameStart\n"),
              0);
    shell::MainController& app = Controller();
    game::GameController& game = *app.gameController;

    // From the start to the thrown ball the camera runs: one clip frame an app frame. A minute of
    // play with the countdown and the screen changes takes far less than two minutes of frames.
    int playFrames = 0, trackedFrames = 0;
    float startRatio = -1, maxRatio = 0;
    // Seconds of play on the session's clock when the boss came (-1: never).
    float bossAt = -1;
    for (int i = 0; i < 120 * int(ClipFps) && game.status != GameState::CRITBALL; ++i) {
        Frame(CameraFrame);
        // Asked for the camera, the child says yes; the device grants it.
        if (app.messageDialog->IsOpen()) app.messageDialog->OkAction();
        if (game.status != GameState::GAMEPLAY) continue;
        ++playFrames;
        if (startRatio < 0) startRatio = game.CleanRatio();
        if (game.Camera().IsFaceTracking()) ++trackedFrames;
        maxRatio = std::max(maxRatio, game.CleanRatio());
        if (bossAt < 0 && game.IsBossAppeared())
            bossAt = game::EnemyRules::PlaySeconds(app.currentPlayerData.playMin) - game.Time();
    }
    ASSERT_EQ(game.status, GameState::CRITBALL) << ::testing::PrintToString(seen);
    EXPECT_GT(trackedFrames, playFrames * 9 / 10) << "the face is tracked through play";
    const game::GameBalance& balance = game.GB();
    EXPECT_GE(maxRatio, float(balance.Get(balance.BossAppearCleanRatio)))
        << "strokes cleaned the teeth from " << startRatio;
    // The clean teeth call the boss once its time has come, within a frame or two of it.
    EXPECT_GE(bossAt, float(balance.Get(balance.BossAppearSec)));
    EXPECT_LT(bossAt, float(balance.Get(balance.BossAppearSec)) + 3 * CameraFrame);
    const int boss = game.GetTargetCritterData().id;

    // The ball juggles until the child throws it (Back does as a tap would); the catch or the
    // miss is the result, recorded as it shows.
    for (int i = 0; i < 30 / ScreenFrame && app.currentPlayerData.playNum == before.playNum; ++i) {
        Frame(ScreenFrame);
        if (game.status == GameState::CRITBALL && app.Enabled()) host->Events().BackKey();
    }
    ASSERT_EQ(app.currentPlayerData.playNum, before.playNum + 1) << ::testing::PrintToString(seen);
    const bool caught = Status() == State::RESULT_SUCCESS;
    EXPECT_TRUE(caught || app.messageDialog->IsOpen()) << "the catch's result or the miss's message";
    for (int i = 0; i < 1.5f / ScreenFrame; ++i) Frame(ScreenFrame);
    EXPECT_EQ(Continue("shot session_result.png\n"), 0);

    // The result, the awards and the messages are answered until home.
    for (int i = 0; i < 60 / ScreenFrame && Status() != State::HOME; ++i) {
        Frame(ScreenFrame);
        if (app.messageDialog->IsOpen()) app.messageDialog->OkAction();
        else if (app.Enabled()) host->Events().BackKey();
    }
    EXPECT_EQ(Status(), State::HOME) << ::testing::PrintToString(seen);

    // One more play on today's date, and the boss caught or met.
    const core::PlayerData after = Stored();
    EXPECT_EQ(after.playNum, before.playNum + 1);
    ASSERT_EQ(after.dateList.size(), before.dateList.size() + 1);
    const platform::Result<platform::DateTime> played = Util::ParseUTCBinaryToLocalDate(after.dateList.back());
    ASSERT_TRUE(played.ok());
    const platform::DateTime today = Util::UTCToLocal(platform::Clock::Current().UtcNow());
    EXPECT_EQ(std::tuple(played->Year(), played->Month(), played->Day()),
              std::tuple(today.Year(), today.Month(), today.Day()));
    ASSERT_LT(size_t(boss), after.critterNumList.size());
    EXPECT_EQ(after.critterNumList[size_t(boss)], caught ? 1 : 0);
}
