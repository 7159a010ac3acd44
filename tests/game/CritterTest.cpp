/*
 * Drives a Critter through its life on a plain stage: appearing, walking, being hit, caught, put
 * to sleep and attacking. Reset gives it a row, pictures and an attribute, Appear makes it alive,
 * and moves asked for before that are dropped. FakeHost supplies the balance values and the
 * switches for shooting and throwing, and counts the attacks, stains, puffs and sparks that come
 * back. Tests that need exact hp write it into the host's balance before Show. The frame table
 * tests at the top need no scene.
 */
#include "game/Critter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/DarkEffect.h"
#include "game/Landscape.h"
#include "game/SnotBubble.h"
#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "tests/game/GameSceneFixture.h"

namespace game {
namespace {

using platform::Vec2;

core::CritterData Row(int32_t motion, int32_t player = 0) {
    core::CritterData row;
    // The roster number picks the sheet in Show, so a player row gets sheet 1 and any other row
    // sheet 2.
    row.rosterNumber = player > 0 ? 1 : 2;
    row.hp = 3;
    row.speed = 100;
    row.motion = motion;
    row.size = 2;
    row.animSpeed = 1;
    row.player = player;
    row.eyes = {-20, 60, 24, 20, 60, 24};
    row.snotBubble = {20, 60, 1, 0};
    return row;
}

TEST(CritterFrames, TablesBySheetSize) {
    struct Case {
        int32_t player;
        size_t frames;
        int32_t idleR;
        std::vector<int32_t> moveR, attackL, attackR;
    };
    // An even sheet holds a left half and a right half, and each right frame is its left twin plus
    // half the count: with 16 frames, walk frame 1 becomes 9 and attack frame 4 becomes 12. An odd
    // count has no right half, which gives -1 and empty tables. A sheet of player 0 has no attack
    // frames of its own and attacks with its idle frame.
    const Case cases[] = {
        {0, 7, -1, {}, {0}, {}},
        {0, 8, 4, {5, 6, 7, 6}, {0}, {4}},
        {1, 15, -1, {}, {4, 5, 6, 7}, {}},
        {1, 16, 8, {9, 10, 11, 10}, {4, 5, 6, 7}, {12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << ", " << c.frames << " frames");
        const Critter::FrameTables t = Critter::MakeFrameTables(c.player, c.frames);
        EXPECT_EQ(t.idleL, 0);
        EXPECT_EQ(t.moveL, (std::vector<int32_t>{1, 2, 3, 2}));
        EXPECT_EQ(t.idleR, c.idleR);
        EXPECT_EQ(t.moveR, c.moveR);
        EXPECT_EQ(t.attackL, c.attackL);
        EXPECT_EQ(t.attackR, c.attackR);
    }
}

TEST(CritterFrames, WalkFrameTimeByAnimSpeed) {
    EXPECT_FLOAT_EQ(Critter::MoveFrameTime(1, 0.8f, 0.3f), 0.8f);
    EXPECT_FLOAT_EQ(Critter::MoveFrameTime(2, 0.8f, 0.3f), 0.4f);
    // Zero and negative speeds can't divide the base time, so the third argument is returned as it
    // is.
    EXPECT_FLOAT_EQ(Critter::MoveFrameTime(0, 0.8f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(Critter::MoveFrameTime(-3, 0.8f, 0.3f), 0.3f);
}

class CritterTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        stage = &Root().CreateChild("Stage");
        stage->Rect().sizeDelta = {Width, Height};
        critter = &Critter::Build(*stage, host, {Width, Height});
    }

    std::vector<platform::render::SpriteRef> Sheet(int32_t roster) {
        auto sprites = Critter::LoadSprites(roster);
        // An ASSERT can't be used in a function that returns a value, so a failed load is recorded
        // here and the test goes on with an empty list.
        EXPECT_TRUE(sprites.ok()) << sprites.error();
        return sprites.ok() ? sprites.value() : std::vector<platform::render::SpriteRef>{};
    }

    // Resets the creature with the sheet of its row and lets it appear with no animation, so it is
    // alive and visible on return and the test can move or hit it at once.
    void Show(const core::CritterData& row, int32_t attribute = Critter::AttributeNormal,
              std::optional<core::DarkData> dark = std::nullopt) {
        critter->Reset(row, Sheet(row.rosterNumber), attribute, dark);
        critter->Appear({}, 0);
    }

    FakeHost host;
    platform::scene::Node* stage = nullptr;
    Critter* critter = nullptr;
};

TEST_F(CritterTest, PartnerSheetFacesRightWithItsOwnFrames) {
    const auto sprites = Sheet(1);
    ASSERT_EQ(sprites.size(), 16u);
    critter->Reset(Row(core::CritterData::MotionCrawl, 1), sprites, Critter::AttributeNormal);
    EXPECT_FLOAT_EQ(critter->GetSpriteSizeRatio(), 1.0f);
    critter->Appear({}, 0);
    critter->Move(200, 0);
    EXPECT_FALSE(critter->FacingLeft());
    EXPECT_EQ(critter->animMove, (std::vector<int32_t>{9, 10, 11, 10}));
    EXPECT_EQ(critter->ShownFrame(), 9);
    // Walk frames change every 0.8 s of fixed steps.
    Run(0.85f);
    EXPECT_EQ(critter->ShownFrame(), 10);
}

TEST_F(CritterTest, AppearWithoutAnimationIsAliveBeforeItShows) {
    critter->Reset(Row(core::CritterData::MotionSwing), Sheet(2), Critter::AttributeNormal);
    bool aliveHidden = false;
    // The callback runs between the two steps of appearing: the creature already counts as alive
    // while its node is still inactive.
    critter->Appear([&] { aliveHidden = critter->IsAlive() && !critter->GetNode().ActiveSelf(); }, 0);
    EXPECT_TRUE(aliveHidden);
    EXPECT_TRUE(critter->GetNode().ActiveSelf());
}

TEST_F(CritterTest, SideJumpAppearEndsAtHomeAlive) {
    critter->Reset(Row(core::CritterData::MotionSwing), Sheet(2), Critter::AttributeNormal);
    critter->SetDefaultAnchoredPosition({100, -50});
    bool arrived = false;
    critter->Appear([&] { arrived = true; }, 0.5f);
    EXPECT_FALSE(critter->IsAlive());
    // The jump starts beyond the right edge of the stage and ends at the default position set
    // above, not at the centre.
    EXPECT_GT(critter->AnchoredPosition().x, Width / 2);
    Run(0.6f);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(critter->IsAlive());
    EXPECT_NEAR(critter->AnchoredPosition().x, 100, 0.01f);
}

TEST_F(CritterTest, MovesOfACreatureThatIsNotAliveNeverCallBack) {
    critter->Reset(Row(core::CritterData::MotionCrawl), Sheet(2), Critter::AttributeNormal);
    int calls = 0;
    // Reset alone doesn't make it alive, so the move is dropped together with its callback instead
    // of being kept for later.
    critter->Move(50, 0, [&] { ++calls; });
    critter->MoveRandom();
    Run(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(critter->AnchoredPosition().x, 0);
}

TEST_F(CritterTest, MoveToWhereItStandsCallsBackAtOnceUnlessItStays) {
    Show(Row(core::CritterData::MotionSwing));
    int calls = 0;
    critter->Move(0, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);

    Show(Row(core::CritterData::MotionStay));
    platform::Random::Logic().Script({0.0, 0.5});  // side, then wait 75 / speed 100
    critter->Move(0, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // The wait is 75 / 100 = 0.75 s, so the callback must still be missing after 0.7 s and be
    // there after 0.8 s.
    Run(0.7f);
    EXPECT_EQ(calls, 1);
    Run(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST_F(CritterTest, WalkFramesFollowAnimSpeed) {
    core::CritterData row = Row(core::CritterData::MotionCrawl);
    row.animSpeed = 2;
    Show(row);
    critter->Move(300, 0);
    EXPECT_FLOAT_EQ(critter->animDeltaTime, 0.4f);
    row.animSpeed = 0;
    critter->Reset(row, Sheet(2), Critter::AttributeNormal);
    critter->Appear({}, 0);
    critter->Move(-300, 0);
    // An anim speed of 0 falls back to a fixed time, which happens to equal the 0.8 / 2 = 0.4 s of
    // the first walk.
    EXPECT_FLOAT_EQ(critter->animDeltaTime, 0.4f);
}

// A table row of size 0 swings as size 1: the swing's angle is divided by the size.
TEST_F(CritterTest, ASwingerOfSizeZeroSwingsAsOfSizeOne) {
    core::CritterData row = Row(core::CritterData::MotionSwing);
    row.size = 0;
    Show(row);
    critter->Move(300, 0);
    float widest = 0;
    // The angle swings to both sides and may be near zero at any one moment, so the widest value
    // over a second is taken.
    for (int i = 0; i < 30; ++i) {
        Run(1.0f / 30);
        const float angle = critter->main->Rect().localRotationZ;
        // std::max keeps its first argument when the second is NaN, so without this check a NaN
        // angle would go unnoticed.
        ASSERT_TRUE(std::isfinite(angle));
        widest = std::max(widest, std::abs(angle));
    }
    EXPECT_GT(widest, 0.5f);
    EXPECT_LE(widest, 7.0f);
}

TEST_F(CritterTest, JoyJumpDuringAJoyJumpIsIgnored) {
    Show(Row(core::CritterData::MotionSwing));
    int first = 0, second = 0;
    critter->Grad([&] { ++first; });
    // The second jump is dropped with its callback, not queued, so a caller that waits for it
    // would wait forever.
    critter->Grad([&] { ++second; });
    Run(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(critter->animStatus, Critter::AnimState::IDLE);
}

TEST_F(CritterTest, BossDarknessFollowsItsHp) {
    host.gb.BossHp = {100, 100, 100};
    host.gb.BossEyesOffHp = {50, 50, 50};
    core::DarkData slot;
    slot.size = 10;
    slot.appear = core::DarkData::AppearStandard;
    Show(Row(core::CritterData::MotionSwing), Critter::AttributeBoss, slot);
    const platform::Color dark = critter->darkColorList[0];
    EXPECT_EQ(critter->GetColor(), (platform::Color{dark.r * 0.5f, dark.g * 0.5f, dark.b * 0.5f, 1}));
    EXPECT_FLOAT_EQ(critter->EffectFactor(), 1.0f);
    EXPECT_TRUE(critter->eyes->ActiveSelf());

    EXPECT_FALSE(critter->Damage(75));  // weak: eyes off, lighter darkness
    EXPECT_FALSE(critter->eyes->ActiveSelf());
    // 100 - 75 leaves 25 hp, under the limit of 50 where the eyes go off, so the factor falls with
    // hp: 25 / 50 * 0.3 + 0.6 = 0.75.
    EXPECT_NEAR(critter->EffectFactor(), 25.0f / 50.0f * 0.3f + 0.6f, 1e-5f);

    // 25 - 30 stops at 0 instead of going negative. The puff comes once, on reaching zero, while a
    // further hit on the beaten boss still sparks.
    critter->Damage(30);
    EXPECT_EQ(critter->hp, 0);
    EXPECT_EQ(host.puffs, 1);
    EXPECT_EQ(host.sparks, 1);
    critter->Damage(5);
    EXPECT_EQ(host.puffs, 1);
    EXPECT_EQ(host.sparks, 2);
    EXPECT_EQ(critter->EffectColor(), critter->flashColor);

    critter->Damage(-60);  // healed: dark again
    // The last hit left the flash colour on, and it has to run out before the dark colour can be
    // seen again. With 0 + 60 hp the boss is above 50, so the eyes and the full factor return too.
    Run(0.3f);
    EXPECT_EQ(critter->EffectColor(), critter->GetColor());
    EXPECT_FLOAT_EQ(critter->EffectFactor(), 1.0f);
    EXPECT_TRUE(critter->eyes->ActiveSelf());
}

TEST_F(CritterTest, EnemyHitsAndDamageWithoutARow) {
    EXPECT_FALSE(critter->Damage(1));  // nothing shown yet
    // A dark creature takes its hp from the balance and not from its row: the row says 3, yet the
    // second hit of 1 already returns true.
    host.gb.DarkHp = {2, 2, 2};
    Show(Row(core::CritterData::MotionCrawl), Critter::AttributeDark, core::DarkData{});
    EXPECT_FLOAT_EQ(critter->Scale(), 0.7f);
    EXPECT_FALSE(critter->Damage(1));
    EXPECT_TRUE(critter->Damage(1));
    EXPECT_EQ(host.sounds.back(), "Se_Vfx_Hit2");
}

TEST_F(CritterTest, CaptureHidesAndRebirthShowsAgain) {
    Show(Row(core::CritterData::MotionCrawl), Critter::AttributeBoss, core::DarkData{});
    bool caught = false;
    critter->Captured([&] { caught = true; }, 0.5f);
    EXPECT_EQ(critter->EffectColor(), platform::Color::White());
    Run(0.6f);
    EXPECT_TRUE(caught);
    EXPECT_FALSE(critter->GetNode().ActiveSelf());
    // Being caught hides the node and shrinks the body to nothing but doesn't end the creature's
    // life, so Rebirth can bring it back without a new Reset.
    EXPECT_TRUE(critter->IsAlive());
    EXPECT_FLOAT_EQ(critter->main->Rect().localScale.x, 0.0f);

    bool back = false;
    critter->Rebirth([&] { back = true; }, 0.5f);
    EXPECT_TRUE(critter->GetNode().ActiveSelf());
    Run(0.6f);
    EXPECT_TRUE(back);
    EXPECT_EQ(critter->EffectColor(), critter->GetColor());
    EXPECT_NEAR(critter->main->Rect().localScale.x, 1.0f, 0.05f);
}

TEST_F(CritterTest, FifteenthBurstWakesTheSleeper) {
    Show(Row(core::CritterData::MotionCrawl, 1));
    auto sleep = Critter::LoadSleepSprite(1);
    ASSERT_TRUE(sleep.ok());
    int woken = 0;
    critter->Sleep(sleep.value(), [&] { critter->WakeUp([&] { ++woken; }); });
    ASSERT_NE(critter->snotBubble, nullptr);
    for (int tap = 1; tap <= 14; ++tap) {
        ASSERT_TRUE(critter->snotBubble->Interactable()) << tap;
        critter->WakeUp([&] { ++woken; });
        // Only the first call of each pair counts, which is why the count below is 14 and not 28.
        // The 4.1 s that follow let the bubble grow back, as the next round checks before it taps.
        critter->WakeUp([&] { ++woken; });  // the bubble is regrowing: ignored
        Run(2.0f + 2.1f);
    }
    EXPECT_EQ(critter->wakeUpCount, 14);
    EXPECT_TRUE(critter->IsSleeping());
    critter->WakeUp([&] { ++woken; });
    Run(1);
    EXPECT_FALSE(critter->IsSleeping());
    // The callbacks given with the first 14 bursts are never called; just the one that wakes the
    // creature is.
    EXPECT_EQ(woken, 1);
}

TEST_F(CritterTest, PartnerShootsWhenChargedAndEnemyThrowsOnTime) {
    Show(Row(core::CritterData::MotionSwing, 1));
    Critter& enemy = Critter::Build(*stage, host, {Width, Height});
    enemy.Reset(Row(core::CritterData::MotionCrawl), Sheet(2), Critter::AttributeDark, core::DarkData{});
    enemy.SetAnchoredPosition({150, 0});
    enemy.Appear({}, 0);
    host.darkCritter = &enemy;
    host.shooting = host.throwing = true;
    critter->Charge(5);
    // The charge is capped at 1, and a full charge is what sets off the shot; shooting empties it.
    EXPECT_FLOAT_EQ(critter->charge, 1.0f);
    Run(0.6f);
    EXPECT_EQ(host.attacks, 1);
    EXPECT_FLOAT_EQ(critter->charge, 0.0f);
    // Takes off the 0.6 s already run, so the enemy has lived one interval plus 0.1 s: enough for
    // its first throw and too short for a second.
    Run(host.gb.GetD(host.gb.DarkCritterAttackInterval) - 0.6f + 0.1f);
    EXPECT_EQ(host.stains, 1);
}

TEST_F(CritterTest, BeatenBossThrowsNothingUntilHealed) {
    host.gb.BossHp = {100, 100, 100};
    Show(Row(core::CritterData::MotionSwing), Critter::AttributeBoss, core::DarkData{});
    host.throwing = true;
    const float interval = host.gb.GetD(host.gb.DarkCritterAttackInterval);
    // Its timer has just run out when the beating hit lands.
    critter->actionTimer = 0;
    critter->Damage(100);
    // A boss at zero hp stays alive, so being alive isn't enough to allow a throw.
    ASSERT_TRUE(critter->IsAlive());
    Run(interval * 3);
    EXPECT_EQ(host.stains, 0);
    // Negative damage heals, and a single point is enough. The timer stays run out while the boss
    // is beaten, so the throw comes at once and the next one a full interval later.
    critter->Damage(-1);
    Run(0.1f);
    EXPECT_EQ(host.stains, 1) << "healed: the pending throw goes";
    Run(interval + 0.1f);
    EXPECT_EQ(host.stains, 2);
}

TEST_F(CritterTest, ShadowShrinksAsTheBodyRises) {
    Show(Row(core::CritterData::MotionNone));
    critter->main->Rect().anchoredPosition.y = -10;
    // The shadow is resized during a step, so one has to run after the body is moved by hand.
    // Below the ground the scale stays at 1 and doesn't grow.
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(critter->shadow->Rect().localScale.x, 1.0f);
    critter->main->Rect().anchoredPosition.y = 50;
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(critter->shadow->Rect().localScale.x, 0.5f);
}

// Pictures to look at: the partner walking on the stage land, a dark enemy, the sleeper.
TEST_F(CritterTest, Screenshots) {
    auto land = Landscape::Make(1, *stage, {Width, Height});
    ASSERT_TRUE(land.ok()) << land.error();
    // The creature was put on the stage in SetUp, before the land, so the land has to go first
    // among the children to be drawn behind it.
    land.value()->GetNode().SetAsFirstSibling();
    land.value()->Init();
    land.value()->SetActive(true);
    critter->SetScale(2);
    critter->SetDefaultAnchoredPosition({-120, -380});
    critter->SetAnchoredPosition({-120, -380});
    Show(Row(core::CritterData::MotionSwing, 1));
    critter->MoveRandom();
    Run(1.3f);
    Screenshot("critter_partner_walking.png");

    land.value()->SetActive(false);
    core::DarkData slot;
    slot.size = 20;
    Show(Row(core::CritterData::MotionSwing), Critter::AttributeDark, slot);
    critter->SetAnchoredPosition({0, 0});
    Run(1);
    Screenshot("critter_enemy_dark.png");

    Show(Row(core::CritterData::MotionCrawl, 1));
    critter->SetScale(2);
    critter->SetAnchoredPosition({0, 0});
    auto sleep = Critter::LoadSleepSprite(1);
    ASSERT_TRUE(sleep.ok());
    critter->Sleep(sleep.value(), [] {});
    Run(1);
    Screenshot("critter_partner_sleeping.png");
}

}  // namespace
}  // namespace game
