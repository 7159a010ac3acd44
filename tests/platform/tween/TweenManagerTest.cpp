/*
 * Checks how the manager advances its tweens, above all when callbacks change the set of tweens
 * during a step. Each Step takes game time first and real time second, and a tween follows one or
 * the other. Tests register tweens in a chosen order, let a callback kill, create or step, and
 * then compare values and the active count. Creation goes through the current manager, which the
 * fixture's scope sets to its own.
 */
#include "platform/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

class TweenManagerTest : public ::testing::Test {
protected:
    // Holds a reference to the float, so the variable has to live as long as the manager may step
    // the tween.
    TweenHandle Move(float& value, float end, float duration) {
        return Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    TweenManager manager;
    ScopedTweenManager scope{manager};
};

TEST_F(TweenManagerTest, ScaledTweensFollowGameTimeAndUnscaledOnesRealTime) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Move(scaled, 1.0f, 1.0f);
    Move(unscaled, 1.0f, 1.0f).SetUpdate(true);
    manager.Step(0.0f, 0.25f);  // time scale 0
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.25f);
    // Game time now runs twice as fast as real time: the scaled tween gains 0.5 and the unscaled
    // one 0.25, so they meet at 0.5.
    manager.Step(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenManagerTest, ScaledTweensStepBeforeUnscaledOnes) {
    std::vector<std::string> order;
    // The unscaled call is registered first, so the expected order cannot come from registration
    // alone.
    Tweens::DelayedCall(
        0.1f, [&] { order.push_back("unscaled"); }, /*unscaled=*/true);
    Tweens::DelayedCall(0.1f, [&] { order.push_back("scaled"); });
    manager.Step(0.1f, 0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"scaled", "unscaled"}));
}

TEST_F(TweenManagerTest, ATweenKilledByACallbackDuringTheStepDoesNotRunAgain) {
    float early = 0.0f;
    float late = 0.0f;
    TweenHandle earlyHandle = Move(early, 1.0f, 1.0f);
    // Declared before the callback that captures it by reference and assigned afterwards. The
    // tween must be made after the delayed call so that its turn in the step comes later.
    TweenHandle lateHandle;
    Tweens::DelayedCall(0.1f, [&] {
        earlyHandle.Kill();  // already stepped this frame
        lateHandle.Kill();   // not yet stepped this frame
    });
    lateHandle = Move(late, 1.0f, 1.0f);
    manager.Step(0.1f, 0.1f);
    // The early tween keeps the 0.1 it gained before the kill, while the late one never gets its
    // turn.
    EXPECT_FLOAT_EQ(early, 0.1f);
    EXPECT_FLOAT_EQ(late, 0.0f);
    manager.Step(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(early, 0.1f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, TweensMadeByACallbackStartInTheNextStep) {
    float value = 0.0f;
    TweenHandle made;
    // A zero delay fires in the first step. The new tween gets none of that step's 0.5 s, so value
    // is still 0 afterwards.
    Tweens::DelayedCall(0.0f, [&] { made = Move(value, 1.0f, 1.0f); });
    manager.Step(0.5f, 0.5f);
    EXPECT_TRUE(made.IsActive());
    EXPECT_FLOAT_EQ(value, 0.0f);
    manager.Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenManagerTest, KillAllAndRestartFromACallbackIsSafe) {
    float a = 0.0f;
    float b = 0.0f;
    int calls = 0;
    // Fifty tweens go before the callback and fifty after it, so KillAll hits some that were
    // stepped this frame and some still waiting, while the manager is walking through them.
    for (int i = 0; i < 50; ++i) Move(a, 1.0f, 1.0f);
    Tweens::DelayedCall(0.1f, [&] {
        ++calls;
        manager.KillAll();
        Move(b, 1.0f, 1.0f);
        manager.Step(1.0f, 1.0f);  // refused: already stepping
    });
    for (int i = 0; i < 50; ++i) Move(a, 1.0f, 1.0f);
    LogCapture log;
    manager.Step(0.1f, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("inside a tween callback"));
    // The one left is b's tween, made after KillAll in the same callback. Had the nested 1 s step
    // run, it would have finished already.
    EXPECT_EQ(manager.ActiveCount(), 1u);
    manager.Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenManagerTest, KillByTargetStopsOnlyThatTargetsTweens) {
    // Stands for the target's lifetime. Tweens are matched by the target's address, and this
    // pointer must stay alive for them to keep running.
    auto life = std::make_shared<int>(0);
    int first = 0;
    int second = 0;
    float a = 0.0f;
    float b = 0.0f;
    int completions = 0;
    Move(a, 1.0f, 1.0f).SetTarget(&first, life).OnComplete([&] { ++completions; });
    Move(a, 1.0f, 2.0f).SetTarget(&first, life);
    Move(b, 1.0f, 1.0f).SetTarget(&second, life);
    EXPECT_EQ(manager.CountByTarget(&first), 2);
    EXPECT_EQ(manager.KillByTarget(&first), 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(manager.CountByTarget(&first), 0);
    EXPECT_TRUE(Tweens::IsTweening(&second));

    Move(a, 5.0f, 1.0f).SetTarget(&first, life).OnComplete([&] { ++completions; });
    // Completing on kill writes the end value and fires OnComplete, unlike the plain kill above.
    // The count is 1 because the two earlier tweens are already gone.
    EXPECT_EQ(Tweens::Kill(&first, /*complete=*/true), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(a, 5.0f);
}

TEST_F(TweenManagerTest, ASetterThatThrowsStopsOnlyItsTween) {
    LogCapture log;
    float value = 0.0f;
    // Made before the good tween, so its exception comes up first and would keep value at 0 if it
    // ended the whole step.
    TweenHandle bad = Tweens::To<float>([] { return 0.0f; },
                                        [](const float&) { throw std::runtime_error("bad setter"); }, 1.0f, 1.0f);
    Move(value, 1.0f, 1.0f);
    manager.Step(0.5f, 0.5f);
    EXPECT_TRUE(log.Contains("bad setter"));
    EXPECT_FALSE(bad.IsActive());
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenManagerTest, TheCurrentManagerCanBeRedirected) {
    TweenManager other;
    {
        // Scopes nest: leaving the block makes the fixture's manager current again, not some
        // default.
        ScopedTweenManager use(other);
        EXPECT_EQ(&TweenManager::Instance(), &other);
        float value = 0.0f;
        // The tween stays in other after the block while value does not, so other must not be
        // stepped from there on.
        Move(value, 1.0f, 1.0f);
        EXPECT_EQ(other.ActiveCount(), 1u);
    }
    EXPECT_EQ(&TweenManager::Instance(), &manager);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
}  // namespace platform::tween
