/*
 * Checks a component that turns authored settings into a tween on its own node. Each test fills in
 * the fields, calls Restart and advances the manager by hand, then reads the node's scale or a
 * fake alpha component to see what was written. The fixture redirects tween creation to its own
 * manager, so the number of live runs can be checked as well. Field changes are made before
 * Restart, which is the call that begins a run from them.
 */
#include "platform/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

using scene::Node;

// Stands in for a drawable with a colour alpha. It keeps the value in a plain field, so a test can
// read what the animation wrote without drawing.
class FakeImage : public scene::Component, public AlphaTarget {
public:
    AlphaKind GetAlphaKind() const override { return AlphaKind::Color; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    float alpha = 1.0f;
};

class TweenAnimationTest : public ::testing::Test {
protected:
    // The common case is 0.2 s of delay followed by a linear 0.4 s run from 0 to 1, so a full play
    // takes 0.6 s. Scale() reads x alone, which is why the zero y and z of the end value do not
    // matter.
    TweenAnimation& AddScaleIn(Node& on) {
        auto& anim = on.AddComponent<TweenAnimation>();
        anim.id = "Show";
        anim.property = TweenProperty::Scale;
        anim.from = {0.0f, 0.0f, 0.0f};
        anim.to = {1.0f, 0.0f, 0.0f};
        anim.delay = 0.2f;
        anim.duration = 0.4f;
        anim.ease = Ease::Linear;
        return anim;
    }
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager.Step(dt, dt);
    }
    float Scale() const { return node.Rect().localScale.x; }

    TweenManager manager;
    ScopedTweenManager scope{manager};
    scene::Engine engine;
    // Refers to a node in the engine's scene, so engine has to be declared above it.
    Node& node = engine.GetScene().Root().CreateChild("panel");
};

TEST_F(TweenAnimationTest, RestartPlaysFromTheAuthoredStartAfterItsDelay) {
    TweenAnimation& anim = AddScaleIn(node);
    // A scale that is neither start nor end shows that Restart uses the authored start, not the
    // current value.
    node.Rect().localScale = {0.7f, 0.7f, 0.7f};
    anim.Restart();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);  // closed at once, and through the delay
    Step(0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    // 0.4 s in total, less the 0.2 s delay, is half of the run.
    Step(0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    anim.Restart();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_EQ(manager.ActiveCount(), 1u);  // the earlier run was replaced
    Step(0.2f, 3);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(TweenAnimationTest, CompleteJumpsToTheEndRespectingYoyoParity) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float end;
    };
    // With two yoyo passes the last one runs backwards and ends at 0, with three it runs forwards
    // and ends at 1. An endless run has no last pass, so Complete takes it to the end value.
    const Case cases[] = {
        {"once", 1, LoopType::Restart, 1.0f},
        {"restart twice", 2, LoopType::Restart, 1.0f},
        {"yoyo twice ends at the start", 2, LoopType::Yoyo, 0.0f},
        {"yoyo three times", 3, LoopType::Yoyo, 1.0f},
        {"endless yoyo", -1, LoopType::Yoyo, 1.0f},
    };
    TweenAnimation& anim = AddScaleIn(node);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        anim.loops = c.loops;
        anim.loopType = c.type;
        anim.Restart();
        // 0.1 s past the delay, so Complete is called in the middle of the first pass.
        Step(0.3f);
        anim.Complete();
        EXPECT_FLOAT_EQ(Scale(), c.end);
        EXPECT_FALSE(anim.IsPlaying());
        // A further step shows that nothing is left running that could move the scale off its
        // final value.
        Step(0.3f);
        EXPECT_FLOAT_EQ(Scale(), c.end);
    }
}

TEST_F(TweenAnimationTest, YoyoLoopsAfterADelayOnUnscaledTime) {
    TweenAnimation& anim = AddScaleIn(node);
    anim.loops = 2;
    anim.loopType = LoopType::Yoyo;
    anim.unscaled = true;
    anim.Restart();
    manager.Step(0.0f, 0.6f);  // delay and the first loop, with game time frozen
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // The delay is not repeated between loops: 0.2 s after the first pass the scale is already
    // halfway back.
    manager.Step(0.0f, 0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    manager.Step(0.0f, 0.2f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(TweenAnimationTest, AlphaGoesThroughTheNodesAlphaComponent) {
    auto& image = node.AddComponent<FakeImage>();
    auto& anim = node.AddComponent<TweenAnimation>();
    anim.property = TweenProperty::ColorAlpha;
    anim.from = {0.0f, 0.0f, 0.0f};
    anim.to = {1.0f, 0.0f, 0.0f};
    anim.duration = 1.0f;
    anim.ease = Ease::Linear;
    anim.Restart();
    Step(0.25f);
    EXPECT_FLOAT_EQ(image.alpha, 0.25f);

    LogCapture log;
    // The node has an alpha component of the Color kind but none for a canvas group. Restart then
    // logs the property's name and leaves nothing playing, though a run was in progress before.
    anim.property = TweenProperty::CanvasGroupAlpha;
    anim.Restart();
    EXPECT_TRUE(log.Contains("CanvasGroupAlpha"));
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(TweenAnimationTest, KilledWithItsNodeAndCopiedWithoutItsRun) {
    TweenAnimation& anim = AddScaleIn(node);
    anim.Restart();
    // Copied in the middle of a run: the settings carry over, the running tween does not.
    Node& copy = engine.GetScene().Instantiate(node);
    auto* copied = copy.GetComponent<TweenAnimation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->id, "Show");
    EXPECT_FLOAT_EQ(copied->duration, 0.4f);
    EXPECT_FALSE(copied->IsPlaying());

    // Tweens are found by node, and the count of 1 is the original's run.
    EXPECT_EQ(Tweens::Kill(node), 1);
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(TweenAnimationTest, PropertyNamesRoundTrip) {
    for (TweenProperty p : {TweenProperty::AnchorPosX, TweenProperty::SizeDelta, TweenProperty::ScaleVector,
                            TweenProperty::RotationZ, TweenProperty::ColorAlpha}) {
        // Goes from value to name and back, so a property whose two mappings disagree fails here.
        // An unknown name gives an error result instead of a default.
        auto parsed = NodeProperty::FromName(NodeProperty::Name(p));
        ASSERT_TRUE(parsed.ok());
        EXPECT_EQ(*parsed, p);
    }
    EXPECT_FALSE(NodeProperty::FromName("Colour").ok());
}

}  // namespace
}  // namespace platform::tween
