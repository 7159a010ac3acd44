/*
 * Tests the tweens that move, size, turn, scale and fade a scene node. Each test starts a tween on
 * the fixture's node, advances time and reads the node's rect or alpha at chosen moments. Time
 * moves in two ways: engine.Step runs a whole frame, with time scale and destruction, while the
 * fixture's Step drives only the manager. Most expected values are worked out for linear easing or
 * for the end of a tween, where the curve does not matter.
 */
#include "platform/tween/NodeTweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/base/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

using scene::Node;

// Keeps the alpha in a plain field, so a fade can be read back without a real canvas group.
class FakeCanvasGroup : public scene::Component, public AlphaTarget {
public:
    AlphaKind GetAlphaKind() const override { return AlphaKind::CanvasGroup; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    float alpha = 1.0f;
};

class NodeTweensTest : public ::testing::Test {
protected:
    // Hooks the manager into the engine's frame, so that engine.Step moves the tweens too.
    NodeTweensTest() { manager.InstallInto(engine); }
    // The time scale is static and would otherwise carry over into the next test.
    ~NodeTweensTest() override { scene::Time::Reset(); }

    void Step(float dt, int times = 1) {
        // Passes the same step as scaled and unscaled time, so the time scale plays no part here.
        for (int i = 0; i < times; ++i) manager.Step(dt, dt);
    }

    TweenManager manager;
    ScopedTweenManager scope{manager};
    scene::Engine engine;
    Node& node = engine.GetScene().Root().CreateChild("node");
};

TEST_F(NodeTweensTest, ScaledTweensStopAtTimeScaleZeroAndUnscaledOnesRunOn) {
    Node& other = engine.GetScene().Root().CreateChild("other");
    NodeTweens::DOAnchorPosX(node, 100.0f, 1.0f).SetEase(Ease::Linear);
    NodeTweens::DOAnchorPosX(other, 100.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    scene::Time::timeScale = 0.0f;
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(node.Rect().anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(other.Rect().anchoredPosition.x, 25.0f);
    scene::Time::timeScale = 2.0f;
    // Scale 2 turns 0.25 into 0.5 seconds for the scaled tween, so it goes from 0 to 50, while the
    // unscaled one gains another 25.
    engine.Step(0.25f);
    EXPECT_FLOAT_EQ(node.Rect().anchoredPosition.x, 50.0f);
    EXPECT_FLOAT_EQ(other.Rect().anchoredPosition.x, 50.0f);
}

TEST_F(NodeTweensTest, TweensKeepRunningOnInactiveNodes) {
    node.SetActive(false);
    TweenHandle h = NodeTweens::DOScale(node, 2.0f, 0.5f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(node.Rect().localScale.x, 2.0f);
    EXPECT_FLOAT_EQ(node.Rect().localScale.z, 2.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(NodeTweensTest, ADestroyedNodeEndsItsTweensQuietly) {
    Node& survivor = engine.GetScene().Root().CreateChild("survivor");
    int completions = 0;
    TweenHandle alone = NodeTweens::DOAnchorPosY(node, 10.0f, 1.0f).OnComplete([&] { ++completions; });
    Sequence s = Tweens::CreateSequence();
    // Both widths run side by side, one on the node that will be destroyed and one on a node that
    // stays, so the sequence still has a live child.
    s.Append(NodeTweens::DOWidth(node, 300.0f, 1.0f)).Join(NodeTweens::DOWidth(survivor, 300.0f, 1.0f));
    s.OnComplete([&] { completions += 10; });
    engine.Step(0.25f);
    engine.GetScene().Destroy(node);
    engine.Step(0.25f);  // the node is freed at the end of this frame
    for (int i = 0; i < 3; ++i) engine.Step(0.25f);
    EXPECT_FALSE(alone.IsActive());
    // 10 means that only the sequence completed; the lone tween's callback would have made it 11.
    EXPECT_EQ(completions, 10);  // the sequence went on without the node's child
    EXPECT_FLOAT_EQ(survivor.Rect().sizeDelta.x, 300.0f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(NodeTweensTest, KillByNodeStopsAllItsTweens) {
    NodeTweens::DOAnchorPos(node, {10.0f, 10.0f}, 1.0f);
    NodeTweens::DOLocalRotateZ(node, 90.0f, 1.0f);
    Step(0.5f);
    // The result counts the tweens stopped, here the move and the rotation.
    EXPECT_EQ(Tweens::Kill(node), 2);
    const Vec2 at = node.Rect().anchoredPosition;
    Step(1.0f);
    EXPECT_EQ(node.Rect().anchoredPosition, at);
    EXPECT_FALSE(Tweens::IsTweening(&node));
}

TEST_F(NodeTweensTest, RectPropertiesReachTheirEnds) {
    node.Rect().sizeDelta = {10.0f, 20.0f};
    NodeTweens::DOSizeDelta(node, {40.0f, 80.0f}, 0.5f);
    NodeTweens::DOScaleY(node, 3.0f, 0.5f);
    NodeTweens::DOMove(node, {100.0f, 200.0f}, 0.5f);
    Step(0.5f);
    EXPECT_EQ(node.Rect().sizeDelta, Vec2(40.0f, 80.0f));
    // x and z stay at 1 because DOScaleY touches only one axis.
    EXPECT_EQ(node.Rect().localScale, Vec3(1.0f, 3.0f, 1.0f));
    EXPECT_NEAR(node.Rect().WorldPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(node.Rect().WorldPosition().y, 200.0f, 1e-3f);
}

TEST_F(NodeTweensTest, RotationModes) {
    struct Case {
        const char* name;
        float start, degrees;
        RotateMode mode;
        float half, end;
    };
    // Relative adds to the start: 10 - 360 = -350, with -170 halfway. Shortest treats 350 as 20
    // degrees short of 10, so it reads 0 halfway and ends at 10, not 370. Absolute keeps both full
    // turns, with 360 halfway to 720.
    const Case cases[] = {
        {"relative -360 is a full turn", 10.0f, -360.0f, RotateMode::Relative, -170.0f, -350.0f},
        {"shortest crosses 0 the short way", 350.0f, 10.0f, RotateMode::Shortest, 0.0f, 10.0f},
        {"absolute turns as far as asked", 0.0f, 720.0f, RotateMode::Absolute, 360.0f, 720.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.Rect().localRotationZ = c.start;
        NodeTweens::DOLocalRotateZ(node, c.degrees, 1.0f, c.mode).SetEase(Ease::Linear);
        // The two half-second steps finish the tween, so the next case can set its own start
        // angle.
        Step(0.5f);
        EXPECT_NEAR(node.Rect().localRotationZ, c.half, 1e-3f);
        Step(0.5f);
        EXPECT_NEAR(node.Rect().localRotationZ, c.end, 1e-3f);
    }
}

TEST_F(NodeTweensTest, PunchSwingsOutAndBackToTheStart) {
    node.Rect().anchoredPosition = {5.0f, 5.0f};
    // One swing after the first: out to the punch, then half as far the other way.
    NodeTweens::DOPunchAnchorPos(node, {0.0f, -8.0f}, 1.0f, 1, 1.0f);
    Step(0.25f);
    // The full punch is 5 - 8 = -3. Half of it the other way, 5 + 4 = 9, comes at 0.75 seconds.
    EXPECT_NEAR(node.Rect().anchoredPosition.y, -3.0f, 1e-4f);
    Step(0.5f);
    EXPECT_NEAR(node.Rect().anchoredPosition.y, 9.0f, 1e-4f);
    Step(0.25f);
    EXPECT_EQ(node.Rect().anchoredPosition, Vec2(5.0f, 5.0f));

    // Elasticity 0 never swings past the start.
    NodeTweens::DOPunchScale(node, {0.5f, 0.5f, 0.0f}, 1.0f, 1, 0.0f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(node.Rect().localScale.x, 1.0f);
    // Ends the scale punch before the rotation part begins.
    Step(0.25f);

    node.Rect().localRotationZ = 30.0f;
    NodeTweens::DOPunchRotation(node, 20.0f, 0.92f, 5, 1.0f);
    float largest = 0.0f;
    // 46 steps of 0.02 cover the whole 0.92 seconds. The largest swing must come near 20 degrees
    // without passing it.
    for (int i = 0; i < 46; ++i) {
        Step(0.02f);
        largest = std::max(largest, std::fabs(node.Rect().localRotationZ - 30.0f));
    }
    EXPECT_LE(largest, 20.0f + 1e-3f);
    EXPECT_GT(largest, 19.0f);
    EXPECT_FLOAT_EQ(node.Rect().localRotationZ, 30.0f);
}

TEST_F(NodeTweensTest, ShakeFadesOutAndReturns) {
    // Fixes the random directions so that the run is repeatable; the checks use only the distance
    // from the start.
    Random::SeedAll(7);
    node.Rect().anchoredPosition = {50.0f, 50.0f};
    // 10 darts and the way back: 11 legs of 0.1 s; each dart lands at the end of its leg.
    NodeTweens::DOShakeAnchorPos(node, 1.1f, 5.0f, 10, 90.0f, true);
    std::vector<float> sizes;
    for (int i = 0; i < 10; ++i) {
        Step(0.1f);
        sizes.push_back(Vec2::Distance(node.Rect().anchoredPosition, {50.0f, 50.0f}));
    }
    EXPECT_NEAR(sizes.front(), 5.0f, 1e-3f);
    // The distance shrinks by a tenth of the strength with each dart: 5, 4.5, 4 and so on down to
    // 0.5.
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_NEAR(sizes[i], 5.0f * (10 - i) / 10.0f, 1e-3f);
    Step(0.1f);
    EXPECT_EQ(node.Rect().anchoredPosition, Vec2(50.0f, 50.0f));
}

TEST_F(NodeTweensTest, JumpArcsOverTheLine) {
    // Two jumps share one second, so each lasts 0.5: the first peaks at 0.25 with y = 50 and lands
    // at 0.5, while x moves evenly to 100.
    NodeTweens::DOJumpAnchorPos(node, {100.0f, 0.0f}, 50.0f, 2, 1.0f).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(node.Rect().anchoredPosition.x, 25.0f, 1e-3f);
    EXPECT_NEAR(node.Rect().anchoredPosition.y, 50.0f, 1e-3f);
    Step(0.25f);
    EXPECT_NEAR(node.Rect().anchoredPosition.y, 0.0f, 1e-3f);
    Step(0.5f);
    EXPECT_EQ(node.Rect().anchoredPosition, Vec2(100.0f, 0.0f));
}

TEST_F(NodeTweensTest, FadeReachesTheAlphaComponent) {
    LogCapture log;
    // With no matching alpha component the call logs the problem and returns an inactive handle
    // instead of a running tween.
    EXPECT_FALSE(NodeTweens::DOFade(node, 0.0f, 1.0f, AlphaKind::CanvasGroup).IsActive());
    EXPECT_TRUE(log.Contains("no canvas group alpha"));
    auto& group = node.AddComponent<FakeCanvasGroup>();
    NodeTweens::DOFade(node, 0.0f, 1.0f, AlphaKind::CanvasGroup).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
}

TEST_F(NodeTweensTest, ANodeTweenKeepsItsNode) {
    LogCapture log;
    int other = 0;
    auto life = std::make_shared<int>(0);
    // The node's tween refuses another target, even one passed with its own lifetime object, and
    // still counts under the node.
    TweenHandle h = NodeTweens::DOAnchorPosX(node, 10.0f, 1.0f).SetTarget(&other, life);
    EXPECT_TRUE(log.Contains("cannot change"));
    EXPECT_EQ(manager.CountByTarget(&node), 1);
}

}  // namespace
}  // namespace platform::tween
