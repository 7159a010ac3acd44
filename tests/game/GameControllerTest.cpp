/*
 * Plays whole sessions of GameController in simulated time, with a scripted camera for the child
 * and a host that counts what the game reports. A test sets up the player, switches, tuning and
 * camera script first, then calls StartSession or StartPlay, steps frames with Run or RunUntil,
 * and reads the status, the clock, the view and the host's counters. Dialogs stay open until
 * host.Answer closes them. The time scale is static and shared, so tests that freeze the game also
 * check that it goes back to 1.
 */
#include "game/GameController.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SessionFixture.h"
#include "core/ui/UtilAssets.h"
#include "game/Costume.h"
#include "game/CritBall.h"
#include "game/Critter.h"
#include "game/DarkEye.h"
#include "game/Hint.h"
#include "game/SessionView.h"
#include "game/TimeCounter.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {
namespace {

using State = GameController::State;

// A child's face for the screenshots: a photo of opencv-doc's sample data cut to the camera's
// portrait frame; an empty picture where the package is not installed.
cv::Mat FacePicture() {
    const std::filesystem::path photo = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
    const cv::Mat bgr = std::filesystem::exists(photo) ? cv::imread(photo.string()) : cv::Mat();
    if (bgr.empty()) return {};
    // Around the labelled face (145, 78, 146, 209), at the frame's 288 x 352 proportions.
    const cv::Rect around = cv::Rect(218 - 170, 182 - 208, 340, 416) & cv::Rect(0, 0, bgr.cols, bgr.rows);
    cv::Mat fitted, rgba;
    // The cut begins at row 182 - 208 = -26, above the photo, and OpenCV rejects a region outside
    // its picture, hence the intersection. What is left is stretched to the full frame.
    cv::resize(bgr(around), fitted, {288, 352});
    // OpenCV reads files with blue first, while the camera's pictures here are RGBA.
    cv::cvtColor(fitted, rgba, cv::COLOR_BGR2RGBA);
    return rgba;
}

class GameControllerTest : public SessionFixture {
protected:
    // Plays until the result, tapping the ball once it juggles; returns the play seconds it took
    // for the boss to appear (negative when it never did).
    float PlayToResult(float limit) {
        float bossAt = -1;
        // The clock counts down, so the time played is this value minus the current one.
        const float total = game->Time();
        for (float t = 0; t < limit; t += Frame) {
            // Taken at the first frame that sees the boss and kept from then on, since later
            // frames would give a larger time.
            if (bossAt < 0 && game->IsBossAppeared()) bossAt = total - game->Time();
            // While the ball waits to be thrown, Escape acts as the tap that throws it.
            if (game->status == State::CRITBALL) game->Escape();
            // Any of the three outcomes ends the run. Counts left over from an earlier session
            // would end it on the first pass, so callers that play more than once clear them
            // beforehand.
            if (host.successes + host.failures + host.failuresWithoutBoss > 0) break;
            engine.Step(Frame);
        }
        return bossAt;
    }
};

TEST_F(GameControllerTest, GoodBrushingMeetsTheBossAtItsTimeAndCatchesIt) {
    for (int minutes : {1, 2, 3}) {
        SCOPED_TRACE(minutes);
        host.player.playMin = minutes;
        // The host lives through all three lengths, so its counts have to start again for each.
        host.successes = host.failures = host.failuresWithoutBoss = host.gameOvers = 0;
        StartPlay();
        // This is real time, unlike the simulated clock of the game. It measures how long the
        // machine takes to work through the session.
        const auto start = std::chrono::steady_clock::now();
        // The extra 30 s leave room for the capture and the result after the play time is over.
        const float bossAt = PlayToResult(float(minutes) * 60 + 30);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("simulated %d-minute session: %.0f ms\n", minutes, ms);
        const GameBalance& gb = game->GB();
        // The default script brushes well enough for cleanliness to be no obstacle, so the boss
        // must come within one second of its time: between 30 and 31 s for the one-minute session.
        EXPECT_GE(bossAt, float(gb.BossAppearSec[size_t(minutes - 1)]));
        EXPECT_LT(bossAt, float(gb.BossAppearSec[size_t(minutes - 1)]) + 1.0f);
        EXPECT_FLOAT_EQ(game->BossBeatRatio(), 100);
        EXPECT_EQ(host.gameOvers, 1);
        EXPECT_EQ(host.successes, 1);
        EXPECT_EQ(host.failures + host.failuresWithoutBoss, 0);
        EXPECT_EQ(host.gameOverReports, 1);
        if (minutes == 3) {
            // The real-time limit is applied to the longest session, which has the most frames to
            // work through.
            EXPECT_LT(ms, 1000.0);
        }
        host.gameOverReports = 0;
        // Takes the controller back to stand-by, from where the next length starts.
        game->GameReset();
        EXPECT_EQ(game->status, State::STANDBY);
    }
}

TEST_F(GameControllerTest, NoBrushingMeansTheBossDidNotAppear) {
    // The face stays in view although nothing is brushed; without a face the alert would stop the
    // clock and the play would not run out.
    camera->script = [](float) { return CameraInput{.face = true, .faceSize = 0.4f, .speed = 0, .brushing = false}; };
    StartPlay();
    // A negative time is PlayToResult's way of saying that it did not see the boss.
    EXPECT_LT(PlayToResult(90), 0);
    EXPECT_EQ(host.failuresWithoutBoss, 1);
    EXPECT_EQ(host.successes + host.failures, 0);
    EXPECT_EQ(game->status, State::GAMEOVER);
    // Slow brushing asked for better brushing once, not on every frame.
    EXPECT_FALSE(game->IsBossAppeared());
}

TEST_F(GameControllerTest, FirstSessionRunsTheTutorialThenTheCountdown) {
    // A player with no sessions behind them is asked about the tutorial before anything starts.
    host.player.playNum = 0;
    StartSession();
    // Stand-by and start only prepare: the dialog decides.
    EXPECT_EQ(game->status, State::LAUNCH);
    ASSERT_TRUE(host.Answer("First_Play", true));
    EXPECT_EQ(game->status, State::TUTORIAL);
    EXPECT_EQ(host.screens.back(), "GameTutorial");
    const float clock = game->Time();
    ASSERT_TRUE(RunUntil([this] { return game->status == State::COUNTDOWN; }, 60));
    // The tutorial has no clock.
    EXPECT_FLOAT_EQ(game->Time(), clock);
    EXPECT_EQ(game->BeatNum(), 0);
    // The countdown state is reached, but it waits for the second dialog: two seconds pass and
    // play has not begun.
    Run(2);
    EXPECT_EQ(game->status, State::COUNTDOWN);
    ASSERT_TRUE(host.Answer("First_Play_03", true));
    ASSERT_TRUE(RunUntil([this] { return game->status == State::GAMEPLAY; }, 8));
    EXPECT_EQ(host.screens.back(), "GamePlay");
    // Whatever the tutorial did to the teeth, play begins at the tuned starting value.
    EXPECT_FLOAT_EQ(game->CleanRatio(), float(game->GB().StartCleanRatio[0]));
}

TEST_F(GameControllerTest, ATutorialWithNothingToBeatEndsAtOnce) {
    host.player.playNum = 0;
    // With no enemies to beat, no beat could ever finish the tutorial, so it has to move on as
    // soon as it is accepted.
    game->Balance().TutorialDarkNum = 0;
    StartSession();
    ASSERT_TRUE(host.Answer("First_Play", true));
    EXPECT_EQ(game->status, State::COUNTDOWN);
    EXPECT_EQ(game->GetActiveDarkCritterNum(), 0);
    EXPECT_TRUE(host.Answer("First_Play_03", true));
}

TEST_F(GameControllerTest, BadTuningIsReadAtItsSmallestSoundValue) {
    // Brings the boss in at the start of play, so it can be examined without playing up to its
    // time.
    host.switches.soon = true;
    game->Balance().BossHp = {0, 0, 0};
    game->Balance().MyCharge = {0, 0, 0};
    StartPlay();
    Critter* boss = game->BossCritter();
    ASSERT_NE(boss, nullptr);
    // Zero hit points are read as 1, and the untouched boss still counts as 0 percent beaten.
    EXPECT_EQ(boss->maxHp, 1);
    EXPECT_EQ(game->BossBeatRatio(), 0);
    EXPECT_EQ(game->GB().MyCharge[0], 1);
}

TEST_F(GameControllerTest, APlayLengthOutsideOneToThreeReadsAsTheDefault) {
    // One value just above the range and two below it; each must give the default length rather
    // than an index outside the tuning lists.
    for (int32_t minutes : {0, 4, -1}) {
        SCOPED_TRACE(minutes);
        host.player.playMin = minutes;
        StartSession();
        EXPECT_FLOAT_EQ(game->Time(), float(core::PlayerData::DefaultPlayMin * 60));
        game->GameReset();
    }
}

TEST_F(GameControllerTest, StrokesOnCleanTeethCleanNothing) {
    // Starts at the top of the scale, so that strokes have nothing left to gain and any overshoot
    // past 100 shows.
    game->Balance().StartCleanRatio = {100, 100, 100};
    StartPlay();
    EXPECT_FLOAT_EQ(game->CleanRatio(), 100);
    for (int i = 0; i < 20; ++i) game->ShootPower();
    EXPECT_FLOAT_EQ(game->CleanRatio(), 100);
}

TEST_F(GameControllerTest, ACreatureWithoutSpeedStaysHome) {
    // A copy, so that the catalogue's own entry keeps its speed.
    core::CritterData still = *host.catalogue->GetCritterData(1);
    still.speed = 0;
    Critter& critter = Critter::Build(engine.GetScene().Root(), *game, {Width, Height});
    // This is the home position the creature is expected to keep. The comparison at the end is
    // exact, so a position that has turned into a non-number fails it too.
    critter.SetDefaultAnchoredPosition({40, 10});
    critter.Reset(still, {}, Critter::AttributeNormal);
    critter.Appear({}, 0);
    critter.MoveRandom(1.0f);
    Run(1);
    EXPECT_EQ(critter.AnchoredPosition(), (platform::Vec2{40, 10}));
}

TEST_F(GameControllerTest, APlayerWithoutACostumeWearsNothing) {
    camera->costumeActive = true;
    StartSession();
    // 0 and 999 have no costume to show. The valid id comes last and proves that a costume can
    // appear under these same conditions.
    for (int32_t id : {0, 999, 1}) {
        SCOPED_TRACE(id);
        host.player.costumeId = id;
        game->ResetCostume(false);
        Run(0.2f);
        EXPECT_EQ(game->View().costume->IsShown(), id == 1);
    }
}

TEST_F(GameControllerTest, ASecondSessionGoesStraightToTheCountdown) {
    // The player is left as the fixture made them, so neither the first-play dialog nor the
    // tutorial comes up.
    StartSession();
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(game->status, State::COUNTDOWN);
}

TEST_F(GameControllerTest, PauseFreezesPlayAndCancelResumesIt) {
    StartPlay();
    Run(3);
    game->Escape();
    EXPECT_EQ(game->status, State::GAMEPAUSE);
    EXPECT_EQ(platform::scene::Time::timeScale, 0);
    const float left = game->Time();
    // Strokes are compared as well as the clock, because brushing behind the dialog must not
    // count.
    const int strokes = camera->strokes;
    Run(5);
    EXPECT_FLOAT_EQ(game->Time(), left);
    EXPECT_EQ(camera->strokes, strokes);
    // A second pause while paused changes nothing.
    game->GamePause();
    EXPECT_EQ(host.dialogs.size(), 1u);
    // False is the cancel button and resumes play; true on the same dialog leaves for home.
    ASSERT_TRUE(host.Answer("Play_Stop", false));
    EXPECT_EQ(game->status, State::GAMEPLAY);
    EXPECT_EQ(platform::scene::Time::timeScale, 1);
    Run(1);
    EXPECT_LT(game->Time(), left);
    EXPECT_GT(camera->strokes, strokes);
}

TEST_F(GameControllerTest, PauseInTheCountdownResumesItWhereItStood) {
    StartSession();
    // Part of the countdown is used up before the pause. Had it gone on behind the dialog, play
    // would have been waiting after the ten seconds below.
    Run(2);
    game->Escape();
    EXPECT_EQ(game->status, State::GAMEPAUSE);
    Run(10);
    ASSERT_TRUE(host.Answer("Play_Stop", false));
    EXPECT_EQ(game->status, State::COUNTDOWN);
    // The limit is half of the 8 s that other tests give a whole countdown.
    EXPECT_TRUE(RunUntil([this] { return game->status == State::GAMEPLAY; }, 4));
}

TEST_F(GameControllerTest, EscapingFromThePauseGoesHomeWithoutAResult) {
    StartPlay();
    Run(2);
    game->Escape();
    ASSERT_TRUE(host.Answer("Play_Stop", true));
    EXPECT_EQ(host.homes, 1);
    // Leaving is reported once, separately from the results, which stay at zero.
    EXPECT_EQ(host.escapedReports, 1);
    EXPECT_EQ(game->status, State::STANDBY);
    EXPECT_EQ(platform::scene::Time::timeScale, 1);
    EXPECT_EQ(game->GetActiveDarkCritterNum(), 0);
    // Frames go on at home for longer than a minute, to show that the abandoned session does not
    // run to its end later.
    Run(70);
    EXPECT_EQ(host.gameOvers, 0);
    EXPECT_EQ(host.successes + host.failures + host.failuresWithoutBoss, 0);
}

// A camera that is missing or will not open at the start, or that stops in play: its message,
// with the clock stopped behind it, then home on OK; never a result.
TEST_F(GameControllerTest, AFailedCameraShowsItsMessageThenGoesHomeWithoutAResult) {
    using Kind = BrushDetection::CameraFailure::Kind;
    // The first two cases fail while the camera is being started, the third two seconds into play.
    // All three must end in the same way.
    struct Case {
        const char* name;
        bool inPlay;
        Kind kind;
        const char* label;
    } cases[] = {
        {"no camera", false, Kind::NO_CAMERA, GameController::CameraNotFoundLabel},
        {"will not open", false, Kind::CANNOT_OPEN, GameController::CameraOpenFailedLabel},
        {"stops in play", true, Kind::STOPPED, GameController::CameraStoppedLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.homes = 0;
        const BrushDetection::CameraFailure failure{c.kind, "Front camera"};
        if (c.inPlay) {
            StartPlay();
            Run(2);
            camera->Fail(failure);
        } else {
            // The failure is set before the stand-by, whose callback must then not come: a ready
            // signal would let the session start without a camera.
            camera->failStart = failure;
            bool ready = false;
            game->GameStandby([&ready] { ready = true; });
            EXPECT_FALSE(ready);
            // Cleared so that the next case can open the camera again.
            camera->failStart.reset();
        }
        ASSERT_EQ(host.dialogs.size(), 1u);
        EXPECT_EQ(host.dialogs[0].label, c.label);
        EXPECT_EQ(platform::scene::Time::timeScale, 0);
        const float left = game->Time();
        // Longer than the whole play: nothing ends behind the message.
        Run(70, 1.0f);
        EXPECT_FLOAT_EQ(game->Time(), left);
        ASSERT_TRUE(host.Answer(c.label, true));
        EXPECT_EQ(host.homes, 1);
        EXPECT_EQ(game->status, State::STANDBY);
        EXPECT_EQ(platform::scene::Time::timeScale, 1);
        EXPECT_FALSE(camera->running);
    }
    // Back at home, time passes once more to show that no result turns up late. An ending of this
    // kind is not reported as an escape either.
    Run(70, 1.0f);
    EXPECT_EQ(host.gameOvers, 0);
    EXPECT_EQ(host.successes + host.failures + host.failuresWithoutBoss, 0);
    EXPECT_EQ(host.escapedReports, 0);
}

// Networks that did not load would leave the child asked for a face that is in view: the
// household is told the app's files are damaged, and the session goes home without a record.
TEST_F(GameControllerTest, WithoutItsNetworksTheSessionEndsBeforeItBegins) {
    // The camera itself still works here; what it lacks is the means to find a face.
    camera->networks = false;
    StartSession();
    ASSERT_TRUE(host.Answer("FilesDamaged", true));
    EXPECT_EQ(host.homes, 1);
    EXPECT_EQ(game->status, State::STANDBY);
    Run(70);
    EXPECT_EQ(host.gameOvers + host.successes + host.failures + host.failuresWithoutBoss, 0);
}

TEST_F(GameControllerTest, PauseOnlyFromTheTutorialTheCountdownAndPlay) {
    // Tried before any session and again after a reset. In both places there is nothing to resume,
    // so no dialog may open.
    game->GamePause();
    EXPECT_TRUE(host.dialogs.empty());
    StartSession();
    game->GameReset();
    game->GamePause();
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(game->status, State::STANDBY);
}

TEST_F(GameControllerTest, AShortFaceLossChangesNothingALongOneFreezesTheClock) {
    // Face gone from 3 to 3.5 s of camera time, and from 6 to 9 s.
    camera->script = [](float t) {
        const bool gone = (t > 3.0f && t < 3.5f) || (t > 6.0f && t < 9.0f);
        return CameraInput{.face = !gone, .faceSize = 0.4f, .speed = 10, .brushing = !gone};
    };
    StartPlay();
    // Camera time is used for waiting because the game clock stops during an alert. At 3.6 s the
    // half-second gap is over and must have left no trace.
    ASSERT_TRUE(RunUntil([this] { return camera->clock > 3.6f; }, 10));
    EXPECT_FALSE(game->IsFaceAlertShowing());
    EXPECT_EQ(platform::scene::Time::timeScale, 1);
    // By now the face has been gone for 1.5 s, so the time allowed without an alert lies between
    // half a second and this.
    ASSERT_TRUE(RunUntil([this] { return camera->clock > 7.5f; }, 10));
    EXPECT_TRUE(game->IsFaceAlertShowing());
    EXPECT_EQ(platform::scene::Time::timeScale, 0);
    EXPECT_EQ(game->ShowingHintId(), Hint::ID_FaceOut);
    const float frozen = game->Time();
    // Just before the face returns at 9 s, the clock must still show the value read more than a
    // second earlier.
    ASSERT_TRUE(RunUntil([this] { return camera->clock > 8.9f; }, 10));
    EXPECT_FLOAT_EQ(game->Time(), frozen);
    // The alert may take a moment to go after the face is back, so it is given up to two seconds.
    ASSERT_TRUE(RunUntil([this] { return !game->IsFaceAlertShowing(); }, 2));
    EXPECT_EQ(platform::scene::Time::timeScale, 1);
    Run(1);
    EXPECT_LT(game->Time(), frozen);
}

TEST_F(GameControllerTest, ResetBeforeAnySessionGoesToStandby) {
    game->GameReset();
    EXPECT_EQ(game->status, State::STANDBY);
    game->GameReset();
    EXPECT_EQ(game->status, State::STANDBY);
    // With no session running these calls have nothing to act on. The test passes as long as they
    // return.
    game->GameOver();
    game->ShootPower();
    game->Escape();
}

TEST_F(GameControllerTest, ResetHidesTheFaceAlertAndUnfreezes) {
    // The face leaves for good after three seconds, so nothing except the reset can take the alert
    // away.
    camera->script = [](float t) { return CameraInput{.face = t < 3, .brushing = t < 3}; };
    StartPlay();
    ASSERT_TRUE(RunUntil([this] { return game->IsFaceAlertShowing(); }, 10));
    game->GameReset();
    EXPECT_FALSE(game->IsFaceAlertShowing());
    // Without this the next session would begin with its time standing still.
    EXPECT_EQ(platform::scene::Time::timeScale, 1);
    EXPECT_EQ(game->ShowingHintId(), 0);
}

TEST_F(GameControllerTest, AShotInFlightSparesTheEnemyThatCameBackInItsPlace) {
    // No brushing, so the two shots fired below are the ones that count.
    camera->script = [](float) { return CameraInput{.brushing = false}; };
    StartPlay();
    Run(1);
    Critter* enemy = game->GetDarkCritter();
    ASSERT_NE(enemy, nullptr);
    Critter& partner = *game->MyCritter();
    ASSERT_TRUE(game->Attack(partner, *enemy));
    Run(0.1f);
    // The second shot is fired at the same enemy while the first is still on its way, so it
    // arrives after its target has been beaten and replaced.
    ASSERT_TRUE(game->Attack(partner, *enemy));
    // The first shot beats it; no enemy alive, so the next one comes at once, from the pool.
    Run(1.5f);
    EXPECT_EQ(game->BeatNum(), 1);
    EXPECT_EQ(game->GetActiveDarkCritterNum(), 1);
    // The same object is in use again, so comparing pointers alone could not tell the new enemy
    // from the beaten one. The count of 1 above shows that the late shot did not hit it.
    EXPECT_EQ(game->GetDarkCritter(), enemy);
}

TEST_F(GameControllerTest, ABeatenBossThrowsNothing) {
    host.switches.soon = true;
    // Keeps the partner from attacking, so the boss loses its hit points through the call below
    // and nothing else.
    camera->script = [](float) { return CameraInput{.brushing = false}; };
    StartPlay();
    Critter* boss = game->BossCritter();
    ASSERT_NE(boss, nullptr);
    Run(0.5f);
    // Takes away exactly what is left, bringing the boss to zero.
    boss->Damage(boss->hp);
    ASSERT_LE(boss->hp, 0);
    const float clean = game->CleanRatio();
    // Asks for the throw directly, as if it had been set off just before the boss was beaten.
    game->AddStain(*boss);
    EXPECT_FLOAT_EQ(game->CleanRatio(), clean);
}

TEST_F(GameControllerTest, SoonSessionsLastThreeSecondsWithTheBossAtOnce) {
    host.switches.soon = true;
    StartPlay();
    EXPECT_TRUE(game->IsBossAppeared());
    EXPECT_FLOAT_EQ(game->Time(), 3.0f);
    // The limit covers the three seconds of play and the lead-up to the ball.
    ASSERT_TRUE(RunUntil([this] { return game->status == State::CRITBALL; }, 8));
    EXPECT_TRUE(host.enabled);
    EXPECT_EQ(game->ShowingHintId(), Hint::ID_Throw);
}

TEST_F(GameControllerTest, TapBrushingCountsTapsAsStrokes) {
    host.switches.tapBrushing = true;
    // The camera reports no strokes, so any rise in cleanliness comes from the taps.
    camera->script = [](float) { return CameraInput{.brushing = false}; };
    StartPlay();
    const float clean = game->CleanRatio();
    for (int i = 0; i < 5; ++i) game->ShootPower();
    EXPECT_GT(game->CleanRatio(), clean);
}

TEST_F(GameControllerTest, OnceOnlyHintsShowAgainInTheNextSession) {
    host.switches.soon = true;
    // The first pass shows the hint and leaves through the pause, not through a result. The second
    // pass fails if the note that it was already shown outlives the session.
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        StartPlay();
        EXPECT_EQ(game->ShowingHintId(), Hint::ID_BossAppear);
        game->Escape();
        ASSERT_TRUE(host.Answer("Play_Stop", true));
        Run(0.5f);
    }
}

TEST_F(GameControllerTest, ComingBackToTheAppPausesPlay) {
    StartPlay();
    // The events of leaving the app and coming back, in order. The state is read after the last
    // one, so the test does not say which of them pauses the game.
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(false);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(game->status, State::GAMEPAUSE);
    ASSERT_TRUE(host.Answer("Play_Stop", false));
    EXPECT_EQ(game->status, State::GAMEPLAY);
}

TEST_F(GameControllerTest, CandidatePhotosOnlyWithThePlayersConsent) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        host.player.photo = allowed;
        // The camera is kept for both passes, so its count starts again for each.
        camera->candidates = 0;
        StartPlay();
        Run(10);
        if (allowed) {
            // The first tracked frame, the first good one, the first beat, the praise.
            EXPECT_GE(camera->candidates, 3);
            EXPECT_EQ(game->CandidatePhotoPriorities().front(), 0);
        } else {
            EXPECT_EQ(camera->candidates, 0);
            EXPECT_TRUE(game->CandidatePhotoPriorities().empty());
        }
        game->GameReset();
    }
}

// On the software renderer the camera picture's first draw stretches the camera's own picture
// and tells its size on screen; from the next frame on, the same picture included, a worker
// stretches it to that size, into the pixels SDL's own stretch gives, once per camera frame.
TEST_F(GameControllerTest, TheCameraPictureIsStretchedOnAWorkerOnceItsSizeOnScreenIsKnown) {
    // Colours change along both axes and differ between channels, and wrap at 256 (column 40 gives
    // 280 - 256 = 24 in red). A shifted, flipped or differently filtered stretch therefore gives
    // other pixels.
    cv::Mat picture(352, 288, CV_8UC4);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<cv::Vec4b>(y, x) = {uint8_t(x * 7), uint8_t(y * 3), uint8_t(x ^ y), 255};
    camera->picture = picture;
    StartPlay();
    auto renderer =
        platform::render::Renderer::Create({.width = int(Width), .height = int(Height), .window = false}).value();
    const auto draw = [&] {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        renderer->EndFrame();
    };
    // Held by reference through the whole test: the same texture changes its size and pixels in
    // place.
    const platform::render::Texture& texture = *game->View().cameraImage->GetSprite()->GetTexture();
    EXPECT_EQ(texture.Width(), 288);
    // Nothing knows the size on screen before this first draw, so the texture still had the
    // camera's 288 columns above.
    draw();
    const int width = texture.DrawnWidth(), height = texture.DrawnHeight();
    EXPECT_EQ(width, int(Width));
    EXPECT_GT(height, 352);
    // From here the camera keeps offering the same picture, which must still be stretched once to
    // the size just learned.
    camera->holdPicture = true;
    engine.Step(Frame);
    EXPECT_EQ(texture.Width(), width);
    EXPECT_EQ(texture.Height(), height);
    // Another draw and another step with the same camera frame must leave the version alone; a
    // change would mean that the stretch was done again.
    const uint32_t version = texture.Version();
    draw();
    engine.Step(Frame);
    EXPECT_EQ(texture.Version(), version);

    // The reference result: the unstretched picture is drawn over a renderer of exactly the
    // learned size.
    const auto raw = platform::render::Texture::Create(288, 352, {picture.data, picture.data + picture.total() * 4});
    auto stretcher = platform::render::Renderer::Create({.width = width, .height = height, .window = false}).value();
    std::array<platform::render::Vertex, 4> quad{};
    // The corners go round the rectangle from the origin, with texture coordinates to match, and
    // the two triangles share the diagonal from corner 0 to corner 2.
    quad[1].x = quad[2].x = float(width), quad[2].y = quad[3].y = float(height);
    quad[1].u = quad[2].u = 1, quad[2].v = quad[3].v = 1;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    stretcher->BeginFrame();
    stretcher->DrawTriangles(raw.value(), quad, indices);
    // Compares the pixels exactly, with no tolerance, while the reference frame is still open.
    EXPECT_EQ(texture.Pixels(), stretcher->ReadPixels().value().pixels);
    stretcher->EndFrame();
}

TEST_F(GameControllerTest, TheCostumePreviewWinsItsPrizeOnce) {
    // The first pass wins the costume; the second already owns it and must not have it announced
    // again.
    for (bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        host.player.costumeList.assign(40, false);
        host.player.costumeList[GameBalance::GoodBrushCostumeId] = owned;
        host.costumesWon.clear();
        bool ready = false;
        // The preview has the same two steps as a session: stand-by reports that it is ready, then
        // the start may follow.
        game->CostumePreviewStandby([&ready] { ready = true; });
        ASSERT_TRUE(ready);
        game->CostumePreviewStart();
        EXPECT_EQ(game->status, State::COSTUME_PREVIEW);
        // The preview is the camera picture alone, over the whole screen, even once the
        // camera's pictures arrive.
        EXPECT_FALSE(game->View().landMain->ActiveSelf());
        Run(3);
        const auto& picture = game->View().cameraImage->GetNode().Rect();
        EXPECT_FLOAT_EQ(picture.anchoredPosition.y, 0.0f);
        EXPECT_GE(picture.sizeDelta.y, game->View().canvasSize.y);
        EXPECT_GE(picture.sizeDelta.x, game->View().canvasSize.x);
        EXPECT_TRUE(game->IsCostumeGood());
        // The prize takes the costume's count of completed charges (30), not the first ones.
        const int32_t needed = host.catalogue->GetCostumeData(GameBalance::GoodBrushCostumeId)->special;
        // Makes sure the prize is not yet due, otherwise the two checks below would prove nothing.
        ASSERT_GT(needed, game->BeatNum());
        EXPECT_TRUE(host.costumesWon.empty());
        EXPECT_EQ(host.player.costumeList[GameBalance::GoodBrushCostumeId], owned);
        while (game->BeatNum() < needed) Run(ScriptedCamera::StrokeInterval);
        // Ownership is recorded as soon as the count is reached, before the creature has dropped
        // and the costume is announced.
        EXPECT_EQ(host.player.costumeList[GameBalance::GoodBrushCostumeId], true);
        // The good-brushing creature drops across the screen, large enough not to be missed,
        // then the costume is announced.
        if (!owned) {
            Run(1.0f);
            const platform::scene::Node* body = game->View().root->Find("GoodBrushCritter/Critter/Main");
            ASSERT_NE(body, nullptr);
            const auto& rect = body->Rect();
            // Measures the length of the transformed vector, so the height on screen is right even
            // when the creature is turned.
            const float tall = rect.LocalToWorld().ApplyVector({0, rect.LocalRect().height}).Length();
            EXPECT_GE(tall, game->View().canvasSize.x / 6);
            Screenshot("costume_preview_prize_drop.png");
            Run(1.5f);
        } else {
            // The same 2.5 s as the other branch, so that an announcement would have had time to
            // come here too.
            Run(2.5f);
        }
        EXPECT_EQ(host.costumesWon.size(), owned ? 0u : 1u);
        EXPECT_TRUE(host.player.costumeList[GameBalance::GoodBrushCostumeId]);
        // Not brushing any more: the good look ends 3 s after the last good stroke.
        camera->script = [](float) { return CameraInput{.speed = 0, .brushing = false}; };
        // Half a second more than the three seconds for which the good look lasts.
        Run(3.5f);
        EXPECT_FALSE(game->IsCostumeGood());
        // Goes back to the default brushing, which the second pass needs to earn its charges.
        camera->script = [](float) { return CameraInput{}; };
        game->CostumePreviewEnd();
        EXPECT_EQ(game->status, State::STANDBY);
        EXPECT_TRUE(game->View().landMain->ActiveSelf());
        EXPECT_FLOAT_EQ(picture.sizeDelta.x, game->View().canvasSize.x) << "back under the land band";
    }
}

TEST_F(GameControllerTest, APrizeCostumeWithoutACountIsNotGivenAway) {
    core::Catalogue::Tables tables = host.catalogue->GetTables();
    // Costume ids start at 1 and the list at 0, hence the subtraction. A count of 0 would be
    // reached before the first charge if it were taken as a real goal.
    tables.costumeDataList[GameBalance::GoodBrushCostumeId - 1].special = 0;
    // The catalogue is rebuilt from the changed tables and put in place before the preview starts.
    host.catalogue = core::Catalogue::Create(std::move(tables)).value();
    host.player.costumeList.assign(40, false);
    game->CostumePreviewStandby([] {});
    game->CostumePreviewStart();
    Run(3);
    // These two checks show that the brushing was good and charges were completed, so the missing
    // prize comes from the missing count.
    EXPECT_TRUE(game->IsCostumeGood());
    EXPECT_GT(game->BeatNum(), 0);
    EXPECT_TRUE(host.costumesWon.empty());
    EXPECT_FALSE(host.player.costumeList[GameBalance::GoodBrushCostumeId]);
    game->CostumePreviewEnd();
}

// The pictures play shows for the first time (the enemies and the boss from the target's sheet,
// its silhouette's mask, the capture ball) are decoded on workers from the stand-by on and
// uploaded at the ends of the countdown's frames: the frames of play find them made.
TEST_F(GameControllerTest, PlayFindsItsPicturesDecodedAndUploadedInTheCountdown) {
    auto renderer =
        platform::render::Renderer::Create({.width = int(Width), .height = int(Height), .window = false}).value();
    const auto draw = [&] {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        renderer->EndFrame();
    };
    draw();
    // Held work is queued but not run. That makes it possible to see that the session has asked
    // for its pictures while none of them is decoded yet.
    platform::ThreadPool::Shared().SetMode(platform::ThreadPool::Mode::Held);
    StartSession();
    const platform::render::TextureRef sheet =
        Util::GetCritterSprites(game->GetTargetCritterData().rosterNumber).value().front()->GetTexture();
    EXPECT_FALSE(sheet->Settled());
    EXPECT_GT(platform::ThreadPool::Shared().HeldCount(), 0);
    // Runs the queued work, then goes back to real threads. The pool is shared, so leaving it held
    // would stall whatever comes after.
    platform::ThreadPool::Shared().ReleaseHeld();
    platform::ThreadPool::Shared().SetMode(platform::ThreadPool::Mode::Threads);
    EXPECT_TRUE(sheet->Settled());
    ASSERT_TRUE(RunUntil(
        [&] {
            // Uploads happen at the end of a drawn frame, so stepping the session without drawing
            // would leave them waiting.
            draw();
            return game->status == State::GAMEPLAY;
        },
        8));
    // Lets any decoding still under way finish first, so that a late picture would be counted as
    // pending.
    platform::ThreadPool::Shared().WaitIdle();
    EXPECT_EQ(platform::render::Renderer::UploadsAheadPending(), 0u);
}

// The music of play, of the boss and of the capture is decoded on a worker while the session
// leads up to it (the countdown, the boss's tens of seconds before time-up), so that the PlayBGM
// that starts it only takes the clip. The second session's music was let go by its start.
TEST_F(GameControllerTest, TheSessionsMusicIsDecodedAheadOfThePlayThatStartsIt) {
    core::SoundManager& sound = *core::SoundManager::Instance();
    // Looks through all the music players, since a piece may be on any of them, and reads the
    // clip's name once a player is known to be playing.
    const auto playing = [&sound](const std::string& key) {
        for (size_t i = 0; i < sound.BgmPlayerCount(); ++i)
            if (const auto* player = sound.BgmPlayer(i); player->IsPlaying() && player->GetClip()->Name() == key)
                return true;
        return false;
    };
    for (int session : {1, 2}) {
        SCOPED_TRACE(session);
        host.successes = host.failures = host.failuresWithoutBoss = 0;
        StartSession();
        // Simulated seconds go by much faster than real ones, so the worker is given real time to
        // finish. Otherwise the countdown could be over before the decoding and the check would
        // fail by chance.
        platform::ThreadPool::Shared().WaitIdle();
        ASSERT_TRUE(RunUntil([this] { return game->status == State::GAMEPLAY; }, 8));
        EXPECT_TRUE(playing(game->StageMusic()));
        EXPECT_TRUE(sound.WasBGMDecodedAhead(game->StageMusic())) << game->StageMusic();

        ASSERT_TRUE(RunUntil([this] { return game->IsBossAppeared(); }, 70));
        EXPECT_TRUE(playing(game->BossMusic()));
        EXPECT_TRUE(sound.WasBGMDecodedAhead(game->BossMusic())) << game->BossMusic();

        // The same wait for the capture music, which is prepared while the boss is on screen.
        platform::ThreadPool::Shared().WaitIdle();
        ASSERT_TRUE(RunUntil([this] { return game->status == State::GAMEOVER; }, 70));
        EXPECT_TRUE(playing(game->CaptureMusic()));
        EXPECT_TRUE(sound.WasBGMDecodedAhead(game->CaptureMusic())) << game->CaptureMusic();
        // Throws the ball and plays on to the result, so that the second session follows a
        // finished one.
        PlayToResult(30);
        EXPECT_EQ(host.successes, 1);
        game->GameReset();
    }
}

TEST_F(GameControllerTest, ScreenshotsOfPlayAndTheBoss) {
    camera->picture = FacePicture();
    // Slow brushing first: the enemies soil the teeth and the bubble asks for more.
    camera->script = [](float t) { return CameraInput{.speed = t < 14 ? 1.0f : 10.0f, .brushing = t >= 14}; };
    StartPlay();
    // Still inside the 14 s of slow brushing.
    Run(8);
    Screenshot("session_dirty.png");
    // The enemies glare too: dark copies with faces.
    int glaring = 0;
    for (const Critter* enemy : game->DarkCritters())
        if (enemy->GetNode().ActiveSelf() && enemy->eyes->ActiveSelf()) ++glaring;
    EXPECT_GT(glaring, 0);
    // Reaches about 16 s, past the change to good brushing, so the picture shows the teeth being
    // cleaned.
    Run(8);
    Screenshot("session_play.png");
    ASSERT_TRUE(RunUntil([this] { return game->IsBossAppeared(); }, 40));
    Run(0.6f);
    Screenshot("session_boss_arrived.png");
    // The boss glares from its face: each eye inside the body's picture, in its upper half.
    const Critter& boss = *game->BossCritter();
    ASSERT_TRUE(boss.eyes->ActiveInHierarchy());
    const auto& body = boss.main->Rect();
    for (const DarkEye* eye : boss.darkEyeList) {
        if (!eye->GetNode().ActiveSelf()) continue;
        // In the body's own coordinates the boss's place and size on the screen no longer matter,
        // so the limits can be fractions of its picture.
        const platform::Vec2 at = body.WorldToLocal(eye->GetNode().Rect().WorldPosition());
        EXPECT_GT(at.y, body.sizeDelta.y * 0.3f);
        EXPECT_LT(at.y, body.sizeDelta.y * 0.9f);
        EXPECT_LT(std::abs(at.x), body.sizeDelta.x * 0.4f);
    }
    Run(3.4f);
    Screenshot("session_boss.png");
    // The sky covers the landscape and stays under the creatures, the boss included.
    const SessionView& view = game->View();
    EXPECT_TRUE(view.IsLandTopCovering());
    // Siblings are drawn in order, so a lower index puts the sky beneath the first stage and all
    // that stands on it.
    EXPECT_LT(view.landTop->GetNode().SiblingIndex(), view.stageList[0]->SiblingIndex());
    ASSERT_TRUE(RunUntil([this] { return game->status == State::CRITBALL; }, 60));
    Run(1);
    Screenshot("session_critball.png");
    // Released 0.7 s after time-up.
    EXPECT_FALSE(view.IsLandTopCovering());

    // The throw: through every shake, while the land zooms in, the whole ball stays inside the
    // land band, above its lower edge.
    game->Escape();
    const auto& band = view.landscapeParent->Rect();
    int shot = 0;
    // Both start at impossible values, so the first measurement replaces them. The check against
    // 1e8 at the end catches a lowest point that was not measured at all.
    float lowest = 1e9f, highest = -1e9f;
    for (float t = 0; t < 7.0f && host.successes + host.failures == 0; t += Frame) {
        engine.Step(Frame);
        CritBall& ball = game->Capture().Ball();
        // Skips the frames in which the closed ball is not on show, as its position then means
        // nothing.
        if (!ball.close->ActiveInHierarchy() || ball.close->Parent() == nullptr) continue;
        const auto& close = ball.closeBall->GetNode().Rect();
        const platform::Vec2 foot = band.WorldToLocal(close.LocalToWorld().Apply({0, close.LocalRect().YMin()}));
        // The lower edge counts once the ball belongs to the third stage; before that it is still
        // in flight. Both heights are in the band's coordinates, so the zoom of the land does not
        // disturb them.
        if (ball.GetNode().Parent() == view.stageList[2]) lowest = std::min(lowest, foot.y - band.LocalRect().YMin());
        const platform::Vec2 middle = close.LocalToWorld().Apply(close.LocalRect().Center());
        // Adds half the ball's height straight up from its centre, whichever way the ball is
        // turned, because the point that was its top at rest moves round as it shakes.
        const float head = middle.y + close.LocalToWorld().ApplyVector({0, close.LocalRect().height * 0.5f}).Length();
        highest = std::max(highest, head);
        // Takes the three pictures at about 3.2, 4.4 and 5.6 s after the throw.
        if (t > 3.2f + 1.2f * float(shot) && shot < 3)
            Screenshot("session_ball_shake_" + std::to_string(++shot) + ".png");
    }
    EXPECT_GT(lowest, 0.0f) << "the ball sank under the band's lower edge";
    EXPECT_LT(lowest, 1e8f) << "the ball never dropped onto the land";
    EXPECT_LE(highest, view.canvasSize.y + 0.5f) << "the ball flew off the top of the screen";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The left and right ends of a node's rect on the screen.
std::pair<float, float> ScreenSpan(const platform::scene::Node& node) {
    // All four corners are transformed, because on a turned or mirrored node any of them can be
    // the outermost.
    const auto& rect = node.Rect();
    const platform::Rect local = rect.LocalRect();
    const platform::Affine2 toWorld = rect.LocalToWorld();
    float left = 1e9f, right = -1e9f;
    for (platform::Vec2 corner :
         {platform::Vec2{local.XMin(), local.YMin()}, platform::Vec2{local.XMax(), local.YMin()},
          platform::Vec2{local.XMin(), local.YMax()}, platform::Vec2{local.XMax(), local.YMax()}}) {
        const float x = toWorld.Apply(corner).x;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return {left, right};
}

// Every stain at its largest and every enemy at home shows whole, the outer columns included
// (the tutorial's first enemies stand on them).
TEST_F(GameControllerTest, EveryStainAndEnemyShowsWholeOnTheScreen) {
    host.player.playNum = 0;
    StartSession();
    ASSERT_TRUE(host.Answer("First_Play", true));
    const float width = game->View().canvasSize.x;
    ASSERT_FALSE(game->View().stainImages.empty());
    for (const platform::ui::Image* stain : game->View().stainImages) {
        platform::scene::Node& node = stain->GetNode();
        // Stains grow during play, so each is measured at full scale and then given back the scale
        // it had, leaving the tutorial undisturbed.
        const auto scale = node.Rect().localScale;
        node.Rect().localScale = {1, 1, 1};
        const auto [left, right] = ScreenSpan(node);
        EXPECT_GE(left, 0) << node.Name();
        EXPECT_LE(right, width) << node.Name();
        node.Rect().localScale = scale;
    }
    Run(3);
    Screenshot("session_tutorial_enemies.png");
    float outermost = 0;
    int enemies = 0;
    for (const Critter* enemy : game->DarkCritters()) {
        // Enemies are kept and used again, so the list also holds ones that are not in play.
        if (!enemy->GetNode().ActiveInHierarchy()) continue;
        ++enemies;
        const auto [left, right] = ScreenSpan(*enemy->main);
        EXPECT_GE(left, 0) << enemy->GetNode().Rect().anchoredPosition.x;
        EXPECT_LE(right, width) << enemy->GetNode().Rect().anchoredPosition.x;
        // The farthest any enemy's edge reaches from the middle of the screen. On a width of 1000,
        // an enemy from 60 to 200 reaches 440, which is more than the 400 asked for below.
        outermost = std::max({outermost, width * 0.5f - left, right - width * 0.5f});
    }
    EXPECT_GT(enemies, 3);
    EXPECT_GT(outermost, width * 0.4f) << "the outer columns are in use";
    // A beaten enemy bursts into light puffs that are gone within half a second.
    camera->script = [](float) { return CameraInput{.brushing = true}; };
    const int beaten = game->BeatNum();
    // Waits for one more beat than before, so the puff is pictured a moment after it starts.
    ASSERT_TRUE(RunUntil([&] { return game->BeatNum() > beaten; }, 20));
    Run(0.15f);
    Screenshot("session_enemy_puff.png");
    Run(0.5f);
    Screenshot("session_enemy_puff_gone.png");
}

// In play no enemy stands behind the time counter; the land whose target's enemies did (land 5).
TEST_F(GameControllerTest, NoEnemyHidesBehindTheTimeCounter) {
    // Without brushing the enemies are not driven off, so many of them are seen at their places.
    camera->script = [](float) { return CameraInput{.speed = 1.0f, .brushing = false}; };
    host.switches.forceCritterId = 89;
    StartPlay();
    // The forced target has to lead to this land, otherwise the test would be looking at the wrong
    // one.
    ASSERT_EQ(game->targetCritterData.landId, 5);
    const SessionView& view = game->View();
    const auto& counter = view.timeCounter->body->Rect();
    const auto [counterLeft, counterRight] = ScreenSpan(*view.timeCounter->body);
    const float counterBottom = counter.WorldPosition().y - counter.LocalRect().height * 0.5f;
    int seen = 0;
    // Looks once a second for 40 s, since enemies appear and move during play.
    for (int second = 0; second < 40; ++second) {
        Run(1);
        for (const Critter* enemy : game->DarkCritters()) {
            if (!enemy->GetNode().ActiveInHierarchy() || enemy == game->BossCritter()) continue;
            const auto& body = enemy->main->Rect();
            const auto [left, right] = ScreenSpan(*enemy->main);
            const float top = body.LocalToWorld().Apply({0, body.LocalRect().YMax()}).y;
            ++seen;
            // Being clear in one direction is enough: below the counter, or wholly to its right or
            // left.
            EXPECT_TRUE(top < counterBottom || left > counterRight || right < counterLeft)
                << "an enemy at " << enemy->GetNode().Rect().anchoredPosition.x << ", "
                << enemy->GetNode().Rect().anchoredPosition.y << " reaches " << top << " under the counter's "
                << counterBottom;
        }
    }
    // Fails if no enemy was ever examined, in which case the loop above would have passed without
    // checking anything.
    EXPECT_GT(seen, 0);
    Screenshot("session_land5_enemies.png");
}

// The developer's ratio labels stay clear of the time counter, even at its pulse's largest.
TEST_F(GameControllerTest, DeveloperRatioLabelsStayClearOfTheTimeCounter) {
    StartPlay();
    Run(1);
    SessionView& view = game->View();
    view.SetRatioLabels(true);
    view.cleanRatioLabel->SetText("Clean 52.0");
    view.bossBeatRatioLabel->SetText("Boss 12.5");
    // No frame runs between this and the measurements, so the scale set here is the one measured.
    view.timeCounter->body->Rect().localScale = {1.2f, 1.2f, 1};
    const auto [counterLeft, counterRight] = ScreenSpan(*view.timeCounter->body);
    // At this scale the lower edge lies 75 * 1.2 = 90 units under the counter's position.
    const auto counterBottom = view.timeCounter->body->Rect().WorldPosition().y - 75 * 1.2f;
    for (const platform::ui::Label* label : {view.cleanRatioLabel, view.bossBeatRatioLabel}) {
        const auto [left, right] = ScreenSpan(label->GetNode());
        const float top =
            label->GetNode().Rect().LocalToWorld().Apply({0, label->GetNode().Rect().LocalRect().YMax()}).y;
        EXPECT_TRUE(top < counterBottom || left > counterRight || right < counterLeft)
            << label->GetNode().Name() << " top " << top << " left " << left << " right " << right
            << "; counter bottom " << counterBottom << " from " << counterLeft << " to " << counterRight;
    }
    Screenshot("session_ratio_labels.png");
}

TEST_F(GameControllerTest, ScreenshotsOfTheTutorialAndALostFace) {
    camera->picture = FacePicture();
    // The face is there for the tutorial picture and leaves after six seconds of camera time.
    camera->script = [](float t) { return CameraInput{.face = t < 6, .brushing = t < 6}; };
    host.player.playNum = 0;
    StartSession();
    ASSERT_TRUE(host.Answer("First_Play", true));
    Run(2);
    Screenshot("session_tutorial.png");
    // The alert has to work in the tutorial as well, although the tutorial has no running clock to
    // stop.
    ASSERT_TRUE(RunUntil([this] { return game->IsFaceAlertShowing(); }, 10));
    Run(1);
    Screenshot("session_face_lost.png");
}

}  // namespace
}  // namespace game
