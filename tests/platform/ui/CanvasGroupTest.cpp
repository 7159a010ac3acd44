/*
 * Checks that both ways of animating alpha, a fade started in code and an authored animation
 * component, reach a node's canvas group. The fixture puts a group on a panel node and steps its
 * own tween manager. Results are read from the group's field after each step.
 */
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include "platform/base/LogCapture.h"
#include "platform/scene/Scene.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"

namespace platform::ui {
namespace {

using tween::AlphaKind;
using tween::Ease;

class CanvasGroupTest : public ::testing::Test {
protected:
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager.Step(dt, dt);
    }

    tween::TweenManager manager;
    tween::ScopedTweenManager scope{manager};
    scene::Scene scene;
    scene::Node& node = scene.Root().CreateChild("Panel");
    CanvasGroup& group = node.AddComponent<CanvasGroup>();
};

TEST_F(CanvasGroupTest, FadeMovesTheGroupAlphaToItsEnd) {
    LogCapture log;
    // The group kind is named explicitly, so the fade looks for a canvas group. Finding none would
    // log the message checked at the end.
    tween::NodeTweens::DOFade(node, 0.0f, 1.0f, AlphaKind::CanvasGroup).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(group.alpha, 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaFactor(node), 0.5f);
    // Goes 0.1 s past the end, so alpha must stop at 0 and not run below it.
    Step(0.6f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(log.Contains("no canvas group alpha"));
}

TEST_F(CanvasGroupTest, DeclarativeAnimationReachesTheGroupAlpha) {
    auto& animation = node.AddComponent<tween::TweenAnimation>();
    animation.property = tween::TweenProperty::CanvasGroupAlpha;
    animation.from = {0.0f, 0.0f, 0.0f};
    animation.to = {0.8f, 0.0f, 0.0f};
    animation.duration = 0.4f;
    animation.ease = Ease::Linear;
    animation.Restart();
    // Restart writes the start value at once, before any step. Half of the 0.4 s run then gives
    // 0.4.
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    Step(0.2f);
    EXPECT_NEAR(group.alpha, 0.4f, 1e-5f);
    Step(0.3f);
    EXPECT_FLOAT_EQ(group.alpha, 0.8f);
}

}  // namespace
}  // namespace platform::ui
