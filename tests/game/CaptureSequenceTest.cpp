/*
 * Plays whole captures in a scene, from the ball rising and juggling through the throw to the
 * success or failure call on the host. A fake host records sounds, zooms and results, and a clock
 * advanced with the engine dates the sounds. The order is Reset, Standby, StartJuggle once the
 * ball is ready, then ThrowCritBall. The outcome is fixed by the ratio and a scripted draw, so
 * timing, shakes and results can be compared exactly. Other tests interrupt a throw or destroy its
 * objects in either order.
 */
#include "game/CaptureSequence.h"

#include <algorithm>
#include <cmath>

#include "HudFixture.h"
#include "game/CritBall.h"
#include "game/Critter.h"
#include "game/Landscape.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/UiBuilder.h"

namespace game {
namespace {

// The session around the throw, recording what it is asked, with the clock of each sound.
struct FakeCaptureHost : CaptureSequence::Host {
    // One played sound, dated so that the gaps between sounds can be checked.
    struct Sound {
        std::string key;
        float volume;
        float at;
    };
    platform::scene::Node* stage = nullptr;
    platform::scene::Node* root = nullptr;
    // Points at the fixture's clock and is read by every PlaySE, so it must be set before the
    // sequence plays anything.
    const float* clock = nullptr;
    std::vector<Sound> sounds;
    std::vector<std::string> jingles;
    std::vector<float> zooms;
    int bgmStops = 0, successes = 0, failures = 0;
    CritBall* resultBall = nullptr;

    void PlaySE(std::string_view key, float volumeScale) override {
        // The key is copied into a string, since the view may not outlive the call.
        sounds.push_back({std::string(key), volumeScale, *clock});
    }
    void StopBGM() override { ++bgmStops; }
    void PlayJingle(std::string_view key) override { jingles.emplace_back(key); }
    void ZoomLand(float scale, float, float) override { zooms.push_back(scale); }
    float LandMainScale() const override { return 1.0f; }
    platform::scene::Node& BallStage() override { return *stage; }
    platform::scene::Node& GameRoot() override { return *root; }
    void ShowResultSuccess(Critter&, CritBall& ball) override {
        ++successes;
        resultBall = &ball;
    }
    void ShowResultFailed(Critter&) override { ++failures; }

    int Count(std::string_view key) const {
        return int(std::count_if(sounds.begin(), sounds.end(), [key](const Sound& s) { return s.key == key; }));
    }
    // Gives the time of the first sound with this key, or -1 if it was not played.
    float At(std::string_view key) const {
        for (const Sound& s : sounds)
            if (s.key == key) return s.at;
        return -1;
    }
};

core::CritterData BossRow() {
    core::CritterData row;
    row.id = 5;
    row.rosterNumber = 5;
    row.hp = 3;
    row.speed = 100;
    row.motion = core::CritterData::MotionSwing;
    row.size = 2;
    row.animSpeed = 1;
    row.eyes = {-20, 60, 24, 20, 60, 24};
    return row;
}

class CaptureSequenceTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        host.clock = &clock;
        platform::ui::UiBuilder game =
            platform::ui::UiBuilder(Root()).Child("Game").Anchor(platform::ui::Anchor::Stretch);
        // The land, both stages and the balls all hang under this node, so destroying it takes the
        // ball and the boss away together.
        host.root = &game.Node();
        land = &game.Child("Land").Anchor(platform::ui::Anchor::Stretch).Node();
        stage0 = &game.Child("Stage0").Pos(0, 120).Size(0, 0).Node();
        host.stage = &game.Child("Stage2").Pos(0, -330).Size(0, 0).Node();
        ballParent = &game.Child("Balls").Anchor(platform::ui::Anchor::Stretch).Node();
        boss = &Critter::Build(*stage0, critterHost, {Width, Height});
        auto sheet = Critter::LoadSprites(5);
        ASSERT_TRUE(sheet.ok()) << sheet.error();
        core::DarkData slot;
        slot.size = 10;
        boss->Reset(BossRow(), sheet.value(), Critter::AttributeBoss, slot);
        boss->SetScale(1.6f);
        boss->Appear({}, 0);
        capture = std::make_unique<CaptureSequence>(host, *ballParent, gb, logic);
        capture->Reset(2);
    }

    void Step(float seconds) {
        // Whole frames of 1/30 s are run, so 0.25 s becomes 8 frames. The small margin keeps
        // rounding in the running sum from adding a frame at the end.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 30.0f) {
            engine.Step(1.0f / 30.0f);
            // The clock moves after the engine, so a sound carries the time at which its frame
            // began. Gaps between two sounds are not affected.
            clock += 1.0f / 30.0f;
        }
    }
    // The ball in place and juggling, as at the end of play.
    void ReadyBall(bool special = false) {
        bool ready = false;
        // Standby reports through the callback when the ball is in place, which must happen within
        // 1.1 s; juggling starts only after that.
        capture->Standby(special, [&] { ready = true; });
        Step(1.1f);
        ASSERT_TRUE(ready);
        capture->StartJuggle();
    }
    CritBall& Ball() { return capture->Ball(); }

    GameBalance gb;
    FakeHost critterHost;
    FakeCaptureHost host;
    float clock = 0;
    platform::Random logic{7, 7};
    platform::scene::Node* land = nullptr;
    platform::scene::Node* stage0 = nullptr;
    platform::scene::Node* ballParent = nullptr;
    Critter* boss = nullptr;
    // Declared last, so it is destroyed before the host, the balance values and the random source
    // it was given.
    std::unique_ptr<CaptureSequence> capture;
};

TEST_F(CaptureSequenceTest, ThrowToTheResultByRatio) {
    // u is the scripted catch draw; drawn says whether the throw took it.
    const struct {
        float ratio;
        double u;
        bool drawn, miss, critical, caught;
        int shakes;
    } cases[] = {
        {22.9f, 0, false, true, false, false, 0}, {23, 0, false, false, false, false, 1},
        {50, 0, false, false, false, false, 2},   {84.99f, 0, false, false, false, false, 3},
        {85, 0.849, true, false, false, true, 3}, {85, 0.86, true, false, false, false, 3},
        {88.4f, 1, false, false, true, true, 1},  {100, 1, true, false, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << ", u " << c.u);
        // All cases share one scene and one host, so the records of the previous throw are emptied
        // first.
        host.sounds.clear();
        host.jingles.clear();
        host.zooms.clear();
        host.bgmStops = host.successes = host.failures = 0;
        // The last throw may have drawn the boss in or let it break out, so its state, place and
        // appearance are restored. The sprites already loaded are used again.
        boss->Reset(BossRow(), boss->GetSprites(), Critter::AttributeBoss, core::DarkData{});
        boss->SetAnchoredPosition({0, 0});
        boss->Appear({}, 0);
        capture->Reset(2);
        ReadyBall();
        Step(2.0f);
        EXPECT_GE(host.Count("Se_Result_BallJuggle"), 2) << "juggling until the tap";
        EXPECT_TRUE(Ball().IsJuggling());
        // Rows that use no draw leave theirs in the script, and the next throw would take it. The
        // new draw is added only after the juggling, right before the throw that should use it.
        logic.ClearScript();
        logic.Script({c.u});
        capture->ThrowCritBall(*boss, c.ratio);
        EXPECT_TRUE(capture->IsThrowing());
        EXPECT_FALSE(Ball().IsJuggling());
        // Long enough for a missed ball to land, which it does about 0.8 s after the throw, yet
        // before the end, when it is hidden.
        Step(1.6f);
        if (c.miss) {
            // Landed on the floor off to a side.
            EXPECT_EQ(Ball().MissDirection() == -1 || Ball().MissDirection() == 1, true);
            const float x = std::abs(Ball().GetNode().Rect().anchoredPosition.x);
            // A miss lands between 20 % and 30 % of the screen width from the centre, on either
            // side; one unit is allowed for rounding.
            EXPECT_GE(x, Width * 0.2f - 1);
            EXPECT_LE(x, Width * 0.3f + 1);
        }
        // Makes 10 s in all since the throw, enough for three shakes and the ending.
        Step(8.4f);
        EXPECT_FALSE(capture->IsThrowing());
        ASSERT_TRUE(capture->LastOutcome().has_value());
        EXPECT_EQ(capture->LastOutcome()->miss, c.miss);
        EXPECT_EQ(capture->LastOutcome()->critical, c.critical);
        EXPECT_EQ(host.successes, c.caught ? 1 : 0);
        EXPECT_EQ(host.failures, c.caught ? 0 : 1);
        EXPECT_EQ(logic.ScriptedCount() == 0, c.drawn);
        EXPECT_EQ(host.Count("Se_Result_BallShake"), c.shakes);
        EXPECT_EQ(host.Count("Se_Result_BallThrow"), 1);
        EXPECT_EQ(host.Count("Se_Result_BallDrop"), 1);
        EXPECT_GE(host.bgmStops, 1) << "the music stops before the result";
        EXPECT_EQ(host.jingles, c.caught ? std::vector<std::string>{"Jingle_Success"} : std::vector<std::string>{});
        if (c.miss) {
            EXPECT_FALSE(Ball().GetNode().ActiveSelf());
            // The tolerance of 0.05 s is a little more than one frame of 1/30 s.
            EXPECT_NEAR(host.At("Se_Result_BallDrop") - host.At("Se_Result_BallThrow"), 0.8f, 0.05f);
            // The checks below concern the ball closing, the zooms and the boss breaking out, none
            // of which belong to a miss.
            continue;
        }
        // The drop sound follows the closing by 1.2 s on a critical drop, else 0.6 s.
        EXPECT_NEAR(host.At("Se_Result_BallDrop") - host.At("Se_Result_BallClose"), c.critical ? 1.2f : 0.6f, 0.05f);
        std::vector<float> zooms;
        // Each shake zooms in further: 1.4, 1.7, 2.0. An escape adds a return to 1, so ratio 50
        // with two shakes gives 1.4, 1.7, 1.
        for (int i = 0; i < c.shakes; ++i) zooms.push_back(1.4f + 0.3f * float(i));
        if (!c.caught) zooms.push_back(1);
        ASSERT_EQ(host.zooms.size(), zooms.size());
        for (size_t i = 0; i < zooms.size(); ++i) EXPECT_NEAR(host.zooms[i], zooms[i], 1e-5f);
        // The shake volume follows the zoom: the first, at 1.4, gives 0.14 + 0.86 = 1.0.
        EXPECT_NEAR(host.sounds[size_t(std::find_if(host.sounds.begin(), host.sounds.end(),
                                                    [](const auto& s) { return s.key == "Se_Result_BallShake"; }) -
                                       host.sounds.begin())]
                        .volume,
                    1.4f * 0.1f + 0.86f, 1e-5f);
        EXPECT_EQ(Ball().GetNode().ActiveSelf(), c.caught) << "a caught boss's ball stays for the result";
        // The host must be handed the very ball that was thrown, not another one.
        if (c.caught) EXPECT_EQ(host.resultBall, &Ball());
        else EXPECT_EQ(host.Count("Se_Vfx_Notget"), 1);
    }
}

TEST_F(CaptureSequenceTest, ResetStopsAThrowHalfway) {
    ReadyBall();
    capture->ThrowCritBall(*boss, 92);
    Step(1.6f);
    // The reset comes before any result and also changes the ball to id 3. The 10 s that follow
    // would let any step still pending reach the host.
    capture->Reset(3);
    Step(10);
    EXPECT_EQ(host.successes + host.failures, 0);
    EXPECT_FALSE(capture->IsThrowing());
    EXPECT_FALSE(Ball().GetNode().ActiveSelf());
    // The ball must be back under its original parent to be ready for the next standby.
    EXPECT_EQ(Ball().GetNode().Parent(), ballParent);
    EXPECT_EQ(Ball().Id(), 3);
    EXPECT_FALSE(capture->lightBallEffect->GetNode().ActiveSelf());
    // A second tap while throwing starts nothing.
    host.sounds.clear();
    ReadyBall();
    capture->ThrowCritBall(*boss, 50);
    // Ratio 50 uses no draw and cannot catch, so one accepted throw means exactly one throw sound
    // and one failure.
    capture->ThrowCritBall(*boss, 50);
    Step(10);
    EXPECT_EQ(host.Count("Se_Result_BallThrow"), 1);
    EXPECT_EQ(host.failures, 1);
}

TEST_F(CaptureSequenceTest, EitherSideMayGoFirstMidThrow) {
    // The sequence goes while the boss is being drawn in: the boss's pending steps do nothing.
    ReadyBall();
    capture->ThrowCritBall(*boss, 92);
    Step(1.2f);
    // Destroys the sequence while the boss is alive and still has steps to run; in the next 10 s
    // none of them may report a result.
    capture.reset();
    Step(10);
    EXPECT_EQ(host.successes + host.failures, 0);

    // The scene frees the ball and the effects first: the sequence's end touches none of them.
    capture = std::make_unique<CaptureSequence>(host, *ballParent, gb, logic);
    capture->Reset(1);
    ReadyBall();
    capture->ThrowCritBall(*boss, 50);
    Step(1.2f);
    engine.GetScene().Destroy(*host.root);
    // The engine runs once more with the nodes destroyed and the sequence still alive. There is
    // nothing to compare afterwards: the test passes if the destructor leaves the freed ball and
    // effects alone.
    engine.Step(0.02f);
    capture.reset();
}

// Pictures of the ball at each step of a catch, on the stage land.
TEST_F(CaptureSequenceTest, Screenshots) {
    auto landscape = Landscape::Make(1, *land, {Width, Height});
    ASSERT_TRUE(landscape.ok());
    landscape.value()->Init();
    landscape.value()->SetActive(true);
    bool ready = false;
    capture->Standby(true, [&] { ready = true; });
    Step(0.5f);
    Screenshot("game_ball_1_rising.png");
    // Together with the 0.5 s before the first picture this makes the 1.1 s that Standby needs.
    Step(0.6f);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(Ball().IsSpecial());
    capture->StartJuggle();
    Step(0.25f);
    Screenshot("game_ball_2_juggling.png");
    Step(1.0f);
    // At ratio 92 a draw below 0.92 catches, so 0.5 makes sure that the pictures end in a catch.
    logic.Script({0.5});
    capture->ThrowCritBall(*boss, 92);
    Step(0.5f);
    Screenshot("game_ball_3_flying.png");
    Step(0.75f);
    Screenshot("game_ball_4_boss_drawn_in.png");
    Step(0.5f);
    Screenshot("game_ball_5_light_into_ball.png");
    Step(1.2f);
    Screenshot("game_ball_6_dropped.png");
    Step(1.5f);
    Screenshot("game_ball_7_shaking.png");
    // Three shakes of 1.25 s each, then the catch.
    Step(2.8f);
    // The catch effects are checked before the last second runs, while they are still playing; the
    // success is counted only after it.
    EXPECT_TRUE(Ball().snagEffect->IsAlive());
    EXPECT_TRUE(Ball().snagRing->GetNode().ActiveInHierarchy());
    Screenshot("game_ball_8_caught.png");
    Step(1);
    EXPECT_EQ(host.successes, 1);
}

TEST_F(CaptureSequenceTest, MissScreenshots) {
    ReadyBall();
    Step(0.5f);
    // 0.99 is above the 0.86 chance of ratio 86, so the ball shakes three times and the boss
    // escapes. This is a failed catch, not a throw that misses.
    logic.Script({0.99});
    capture->ThrowCritBall(*boss, 86);
    // Three shakes, then the boss breaks out beside the open ball.
    Step(7.6f);
    Screenshot("game_ball_9_escaped.png");
    Step(3);
    EXPECT_EQ(host.failures, 1);
}

}  // namespace
}  // namespace game
