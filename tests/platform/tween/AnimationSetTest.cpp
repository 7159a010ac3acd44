/*
 * Tests playing a named set of animations over a node and its children. Add puts TweenAnimation
 * components on nodes, Play starts those whose id matches, and Step moves the tween manager by
 * hand until the completion runs. "Show" activates the root at the start and "Hide" deactivates it
 * at the end. The manager is not installed in the engine, so engine.Step only advances the scene
 * and tweens move through the fixture's Step.
 */
#include "platform/tween/AnimationSet.h"

#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {
namespace {

using scene::Node;

class AnimationSetTest : public ::testing::Test {
protected:
    static TweenAnimation& Add(Node& on, const char* id, TweenProperty property, float from, float to, float duration,
                               float delay = 0.0f, int loops = 1) {
        auto& animation = on.AddComponent<TweenAnimation>();
        animation.id = id;
        animation.property = property;
        animation.from = {from, 0, 0};
        animation.to = {to, 0, 0};
        animation.duration = duration;
        animation.delay = delay;
        animation.loops = loops;
        animation.ease = Ease::Linear;
        return animation;
    }
    // Real (unscaled) time moves; the game's time stands still, which the completion ignores.
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager.Step(0.0f, dt);
    }

    // Declared before the engine, so the manager and its scope outlive the nodes when the fixture
    // is destroyed.
    TweenManager manager;
    ScopedTweenManager scope{manager};
    scene::Engine engine;
    Node& panel = engine.GetScene().Root().CreateChild("Panel");
    Node& child = panel.CreateChild("Title");
};

TEST_F(AnimationSetTest, ShowWaitsForItsLongestAnimationAndCompletesOnce) {
    Add(panel, "Show", TweenProperty::Scale, 0, 1, 0.3f).unscaled = true;
    Add(child, "Show", TweenProperty::AnchorPosY, -50, 0, 0.2f, 0.1f, 2).unscaled = true;  // 0.1 + 0.4
    Add(child, "Hide", TweenProperty::AnchorPosY, 0, -50, 2.0f);
    panel.SetActive(false);
    int done = 0;
    AnimationSet::Play(panel, "Show", [&] { ++done; });
    EXPECT_TRUE(panel.ActiveSelf());
    // The start value is in place as soon as Play returns, before a step is made.
    EXPECT_FLOAT_EQ(panel.Rect().localScale.x, 0.0f);
    // The longest matching animation counts, with its delay and loops: 0.1 + 2 * 0.2 = 0.5 against
    // 0.3. The 2-second "Hide" is left out.
    EXPECT_FLOAT_EQ(AnimationSet::Duration(panel, "Show"), 0.5f);
    Step(0.1f, 4);
    EXPECT_EQ(done, 0);
    Step(0.1f, 2);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(panel.Rect().localScale.x, 1.0f);
    Step(0.1f, 10);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationSetTest, HideDuringShowCancelsTheShowAndTakesItsProperty) {
    Add(panel, "Show", TweenProperty::Scale, 0, 1, 0.4f).unscaled = true;
    Add(panel, "Hide", TweenProperty::Scale, 1, 0, 0.2f).unscaled = true;
    int shown = 0, hidden = 0;
    AnimationSet::Play(panel, "Show", [&] { ++shown; });
    // Leaves the show at a quarter of its 0.4 seconds, so both sets want the scale when the hide
    // starts.
    Step(0.1f);
    AnimationSet::Play(panel, "Hide", [&] { ++hidden; });
    Step(0.1f, 10);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(panel.Rect().localScale.x, 0.0f);
}

TEST_F(AnimationSetTest, HideWithNothingToPlayDeactivatesAtOnceAndSoonSkipsTheWait) {
    int hidden = 0;
    // Adds 100 if the panel is still active when the action runs, so a result of 1 proves both the
    // order and the single call.
    AnimationSet::Play(panel, "Hide", [&] { hidden += panel.ActiveSelf() ? 100 : 1; });
    EXPECT_TRUE(panel.ActiveSelf());
    Step(0.0f);
    EXPECT_EQ(hidden, 1);  // deactivated before the action ran

    Add(panel, "Show", TweenProperty::Scale, 0, 1, 5.0f);
    int shown = 0;
    // With the last argument true the action runs inside Play, and the panel is already at its end
    // scale when Play returns.
    AnimationSet::Play(
        panel, "Show", [&] { ++shown; }, true);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_FLOAT_EQ(panel.Rect().localScale.x, 1.0f);
    Step(1.0f, 6);
    EXPECT_EQ(shown, 1);
}

TEST_F(AnimationSetTest, ADestroyedRootEndsItsCompletionQuietly) {
    int done = 0;
    Add(panel, "Show", TweenProperty::Scale, 0, 1, 0.2f);
    AnimationSet::Play(panel, "Show", [&] { ++done; });
    engine.GetScene().Destroy(panel);
    // Lets the scene finish the destruction before the tweens move. Had the panel lived, the
    // completion would have run after 0.2 of the 0.5 seconds below.
    engine.Step(0.0f);
    Step(0.1f, 5);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace platform::tween
