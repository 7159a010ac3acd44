/*
 * Checks the bubble's life in its required order: Reset places it from the critter's row, Breeze
 * starts the growth and the snore, and Burst ends both. Taps count only between the end of growth
 * and the burst. The fake host records the sounds started and stopped.
 */
#include "game/SnotBubble.h"

#include <gtest/gtest.h>

#include "core/data/CritterData.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEmitter.h"
#include "tests/game/GameSceneFixture.h"

namespace game {
namespace {

class SnotBubbleTest : public GameSceneFixture {
protected:
    FakeHost host;
};

TEST_F(SnotBubbleTest, PlacedByTheRowAndKeptWhenTheRowHasTooFewValues) {
    SnotBubble& bubble = SnotBubble::Build(Root(), host);
    core::CritterData row;
    row.snotBubble = {20, 60, -1, 30};
    int taps = 0;
    // The scale of 1.2 applies to position and size alike: 20 becomes 24, 60 becomes 72 and the
    // mirroring -1 becomes -1.2, while the 30 degrees stay.
    bubble.Reset(row, 1.2f, [&] { ++taps; });
    const auto& rect = bubble.GetNode().Rect();
    EXPECT_NEAR(rect.anchoredPosition.x, 24.0f, 1e-5f);
    EXPECT_NEAR(rect.anchoredPosition.y, 72.0f, 1e-5f);
    EXPECT_NEAR(rect.localScale.x, -1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(rect.localRotationZ, 30.0f);
    EXPECT_FALSE(bubble.Interactable());

    // Three values are one short of a placement, so x stays at 24 instead of moving to 1.
    row.snotBubble = {1, 2, 3};
    bubble.Reset(row, 1.0f, [] {});
    EXPECT_NEAR(rect.anchoredPosition.x, 24.0f, 1e-5f);
    bubble.main->GetNode().GetComponent<platform::ui::Button>()->Press();
    EXPECT_EQ(taps, 0);  // not tappable until it has grown
}

TEST_F(SnotBubbleTest, GrowsThenPulsesWithTheSnoreAndBurstsSilently) {
    SnotBubble& bubble = SnotBubble::Build(Root(), host);
    core::CritterData row;
    row.snotBubble = {0, 0, 1, 0};
    bubble.Reset(row, 1.0f, [] {});
    bubble.Breeze(true, 1.0f);
    EXPECT_EQ(host.sounds.back(), SnotBubble::SnoreSound);
    Run(1.9f);
    EXPECT_FALSE(bubble.Interactable());
    // The two runs bracket the growth: not tappable at 1.9 seconds, tappable at about 2.1.
    Run(0.2f);
    EXPECT_TRUE(bubble.Interactable());
    bubble.Burst();
    EXPECT_EQ(host.sounds.back(), SnotBubble::BurstSound);
    EXPECT_EQ(host.stopped, std::vector<std::string>{SnotBubble::SnoreSound});
    EXPECT_FALSE(bubble.Interactable());
    EXPECT_FALSE(bubble.main->GetNode().ActiveSelf());
    EXPECT_TRUE(bubble.snotBubbleEffect->IsPlaying());
}

}  // namespace
}  // namespace game
