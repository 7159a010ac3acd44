/*
 * Checks the life of a single tween: when it reads its start value, how it eases, loops, pauses
 * and ends, and which callbacks fire on the way. Tests create tweens through Tweens, which
 * registers them with the fixture's manager, and advance them with Step. Most move one float whose
 * setter also counts writes, so a test can tell an unchanged value from one that was written
 * again. Ending by kill, by completion and by loss of the target are kept apart through the
 * completion counter.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

class TweenTest : public ::testing::Test {
protected:
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager.Step(dt, dt);
    }
    // Keeps the default curve, so tests that expect proportional values set Linear themselves. The
    // getter reads x when the tween starts, not when this is called.
    TweenHandle MoveX(float end, float duration) {
        return Tweens::To<float>([this] { return x; },
                                 [this](const float& v) {
                                     x = v;
                                     ++writes;
                                 },
                                 end, duration);
    }

    TweenManager manager;
    ScopedTweenManager scope{manager};
    float x = 0.0f;
    int writes = 0;
    int completions = 0;
};

TEST_F(TweenTest, StartsFromTheCurrentValueAndEasesWithTheDefaultCurve) {
    x = 2.0f;
    TweenHandle h = MoveX(10.0f, 1.0f).OnComplete([this] { ++completions; });
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 2.0f + 8.0f * 0.75f);  // OutQuad(0.5) = 0.75
    EXPECT_TRUE(h.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completions, 1);
    // Steps past the end to show that a finished tween does not report completion again.
    Step(0.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    MoveX(10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(0.25f);
    // Counts writes because x would read 0 either way. The setter must not be called at all during
    // the delay.
    EXPECT_EQ(writes, 0);
    x = 4.0f;  // moved by something else during the delay
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 4.0f);
    // Halfway from 4, the value found when the delay ended, to 10. A start read at creation would
    // have given 5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 7.0f);
}

TEST_F(TweenTest, ExplicitStartAndRelativeEnd) {
    // Should have no effect on the result, because the start given to FromTo replaces the current
    // value.
    x = 100.0f;
    Tweens::FromTo<float>([this](const float& v) { x = v; }, 0.0f, 10.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 5.0f);

    float angle = 30.0f;
    // A relative end is added to the start: 30 - 360 = -330. The angle is a plain number here and
    // is not wrapped, so a full turn really turns.
    Tweens::To<float>([&] { return angle; }, [&](const float& v) { angle = v; }, -360.0f, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_FLOAT_EQ(angle, -330.0f);
}

TEST_F(TweenTest, VectorAndColourValuesMovePerComponent) {
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Color colour = Color::White();
    Tweens::To<Vec3>([&] { return scale; }, [&](const Vec3& v) { scale = v; }, Vec3{3.0f, 1.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::FromTo<Color>([&](const Color& c) { colour = c; }, Color::White(), Color{1.0f, 0.0f, 0.0f, 0.0f}, 1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    // Halfway, x goes from 1 to 2 and z from 1 to 0.5, while y has equal ends and stays at 1.
    EXPECT_EQ(scale, Vec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(colour, Color(1.0f, 0.5f, 0.5f, 0.5f));
}

// One row of the loop table. Both expected values depend on the direction of the pass, so a change
// of loops or type needs them worked out again.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at1_25;  // value 1.25 s in (0 -> 10 over 1 s, linear)
    float atEnd;
};

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    const LoopCase cases[] = {
        {"restart twice", 2, LoopType::Restart, 2.5f, 10.0f},
        {"yoyo twice ends at the start", 2, LoopType::Yoyo, 7.5f, 0.0f},
        {"yoyo three times ends at the end", 3, LoopType::Yoyo, 7.5f, 10.0f},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        x = 0.0f;
        int steps = 0;
        TweenHandle h =
            MoveX(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        // 0.25 into the second pass: a restart gives 2.5, and a yoyo coming back from 10 gives
        // 7.5.
        Step(1.25f);
        EXPECT_FLOAT_EQ(x, c.at1_25);
        // Adds as many seconds as there are loops on top of the 1.25 already run, so each case is
        // past its end and the step count must still equal the loop count.
        Step(0.25f, 4 * c.loops);
        EXPECT_FLOAT_EQ(x, c.atEnd);
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(steps, c.loops);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    TweenHandle h =
        MoveX(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([this] { ++completions; });
    // Ten whole passes are done, so the eleventh runs forwards and is halfway.
    Step(0.5f, 21);  // 10.5 s in
    EXPECT_TRUE(h.IsActive());
    EXPECT_FLOAT_EQ(x, 5.0f);
    // One long frame over many loops keeps the yoyo direction.
    Step(100.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillNeverCompletesAndCompleteJumpsToTheEnd) {
    TweenHandle killed = MoveX(10.0f, 1.0f).OnComplete([this] { ++completions; });
    Step(0.5f);
    const float before = x;
    killed.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, before);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(killed.IsActive());

    // Complete works from inside the delay and ignores pausing.
    x = 0.0f;
    // The 5 s delay has not begun to run out and the tween is paused, yet Complete writes the end
    // value at once. Calling it again on the finished tween does not fire the callback twice.
    TweenHandle completed = MoveX(10.0f, 1.0f).SetDelay(5.0f).OnComplete([this] { ++completions; });
    completed.Pause();
    completed.Complete();
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_EQ(completions, 1);
    completed.Complete();
    EXPECT_EQ(completions, 1);

    x = 0.0f;
    // Four yoyo passes end where they began, so completing on kill gives 0 and not the end value
    // 10.
    MoveX(10.0f, 1.0f).SetLoops(4, LoopType::Yoyo).Kill(/*complete=*/true);
    EXPECT_FLOAT_EQ(x, 0.0f);

    x = 0.0f;
    TweenHandle endless = MoveX(10.0f, 1.0f).SetLoops(-1).OnComplete([this] { ++completions; });
    Step(2.5f);
    endless.Complete();
    EXPECT_FLOAT_EQ(x, 10.0f);
    // One completion came from the delayed tween above and one from this endless tween. The plain
    // kill added none.
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    TweenHandle h = MoveX(10.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // A long step while paused adds nothing, so the next 0.25 s continues from 5 to 7.5.
    Step(5.0f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    h.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(TweenTest, DelayedCallsAreTweens) {
    int calls = 0;
    TweenHandle h = Tweens::DelayedCall(0.3f, [&] { ++calls; });
    Step(0.1f, 2);
    EXPECT_EQ(calls, 0);
    Step(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.IsActive());

    // Zero seconds: the next step. Killing cancels.
    Tweens::DelayedCall(0.0f, [&] { ++calls; });
    // Adds 100 so that a cancelled call that still ran would show up clearly in the total. The 0.2
    // s step below goes past its 0.1 s delay.
    Tweens::DelayedCall(0.1f, [&] { calls += 100; }).Kill();
    Step(0.0f);
    Step(0.2f);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnTheNextStep) {
    // Even with no duration the value is not written at creation, which leaves time to chain
    // settings such as OnComplete.
    MoveX(3.0f, 0.0f).OnComplete([this] { ++completions; });
    EXPECT_FLOAT_EQ(x, 0.0f);
    Step(0.016f);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, MisuseLogsAndMakesNothing) {
    LogCapture log;
    // Each of these three calls is refused with a log line and returns a handle that is not
    // active. Nothing reaches the manager, so the active count stays 0.
    TweenHandle negative = MoveX(1.0f, -1.0f);
    TweenHandle noSetter = Tweens::To<float>([] { return 0.0f; }, nullptr, 1.0f, 1.0f);
    TweenHandle noCall = Tweens::DelayedCall(1.0f, nullptr);
    EXPECT_FALSE(negative.IsActive());
    EXPECT_FALSE(noSetter.IsActive());
    EXPECT_FALSE(noCall.IsActive());
    EXPECT_TRUE(log.Contains("duration"));
    EXPECT_TRUE(log.Contains("setter"));
    EXPECT_TRUE(log.Contains("callback"));
    EXPECT_EQ(manager.ActiveCount(), 0u);
    // Every call on an empty handle is harmless.
    negative.SetEase(Ease::OutBack).SetLoops(3).OnComplete([] {});
    negative.Kill(true);
    negative.Complete();

    // A negative delay is logged, but unlike the cases above the tween is still made. It behaves
    // as if it had no delay and ends after 1 s.
    MoveX(1.0f, 1.0f).SetDelay(-2.0f);
    EXPECT_TRUE(log.Contains("delay"));
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(TweenTest, AnExpiredTargetEndsTheTweenQuietly) {
    auto life = std::make_shared<int>(0);
    int target = 0;
    TweenHandle h = MoveX(10.0f, 1.0f).SetTarget(&target, life).OnComplete([this] { ++completions; });
    Step(0.5f);
    const int writesBefore = writes;
    // Drops the last owner of the target's lifetime. The handle reports inactive at once, before
    // the manager has stepped.
    life.reset();
    EXPECT_FALSE(h.IsActive());
    Step(0.5f);
    // Neither a step nor an explicit Complete may call the setter or OnComplete once the target is
    // gone. The equal write count checks the setter.
    h.Complete();
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenStillEnds) {
    LogCapture log;
    // A throwing callback is treated more mildly than a throwing setter: the error is logged, and
    // the tween still reaches its end and completes.
    TweenHandle h =
        MoveX(1.0f, 0.5f).OnStart([] { throw std::runtime_error("boom"); }).OnComplete([this] { ++completions; });
    Step(0.5f);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(x, 1.0f);
}

}  // namespace
}  // namespace platform::tween
