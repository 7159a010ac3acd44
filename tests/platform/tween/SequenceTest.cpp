/*
 * Drives tween sequences with hand-fed time and checks the values, events and loop counts they
 * leave behind. The fixture owns a manager and makes it the current one, so sequences built
 * through Tweens register there and advance when a test calls Step. Children are linear tweens
 * over the fixture's floats, which lets expected values be worked out by simple proportion.
 * Callbacks append to a shared event list, so both their order and their number can be compared.
 * Steps add up within a test, so changing one shifts the moment of each later check.
 */
#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    // Passes dt as both game time and real time, so scaled and unscaled tweens advance alike. A
    // test that needs them to differ calls manager.Step itself.
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager.Step(dt, dt);
    }
    // Captures the float by reference, so it must outlive the tween. Linear easing replaces the
    // default curve to keep the expected values proportional to time.
    TweenHandle Move(float& value, float end, float duration) {
        return Tweens::To<float>([&value] { return value; }, [&value](const float& v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // Returns a callback rather than recording at once. The text is copied into it, but the
    // fixture is reached through this.
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }

    TweenManager manager;
    // Declared after manager, so it is destroyed first and the redirection ends while the manager
    // still exists.
    ScopedTweenManager scope{manager};
    float a = 0.0f, b = 0.0f, c = 0.0f;
    std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksMakeOneTimeline) {
    Sequence s = Tweens::CreateSequence();
    s.Append(Move(a, 1.0f, 1.0f))   // a: 0 .. 1
        .Join(Move(b, 1.0f, 0.5f))  // b: 0 .. 0.5
        .AppendInterval(0.5f)       // nothing: 1 .. 1.5
        .AppendCallback(Note("after interval"))
        .Append(Move(c, 1.0f, 0.5f))          // c: 1.5 .. 2
        .Insert(0.25f, Move(b, 2.0f, 0.25f))  // b again: 0.25 .. 0.5, from wherever b is then
        .InsertCallback(0.75f, Note("at 0.75"));
    s.OnComplete(Note("done"));
    EXPECT_EQ(manager.ActiveCount(), 1u);  // the children belong to the sequence

    // At 0.25 the joined tween has taken b halfway to 1, which is 0.5. That is also the moment the
    // inserted tween starts, so it runs from 0.5 to 2.
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 2.0f);  // the inserted tween ran after the joined one at the same moment
    // Time is now 1.0. The callback inserted at 0.75 was passed inside this step, while the one
    // after the interval is still half a second away.
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"at 0.75"});
    // Time 1.5 is both the end of the interval and the start of c's tween, so the callback has
    // fired but c is still 0.
    Step(0.5f);
    EXPECT_FLOAT_EQ(c, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"at 0.75", "after interval"}));
    Step(0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"at 0.75", "after interval", "done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ALongFrameRunsStepsInTimelineOrder) {
    Sequence s = Tweens::CreateSequence();
    s.Append(Move(a, 10.0f, 0.3f))
        .AppendCallback([this] { events.push_back("a=" + std::to_string(static_cast<int>(a))); })
        .Append(Move(a, 20.0f, 0.3f));  // starts from where the first left a
    // One step crosses three entries. The first tween ends at 0.3 with a at 10, the callback sees
    // that value, and the remaining 0.15 of 0.3 takes a halfway from 10 to 20.
    Step(0.45f);
    EXPECT_EQ(events, std::vector<std::string>{"a=10"});
    EXPECT_FLOAT_EQ(a, 15.0f);
}

TEST_F(SequenceTest, KillStopsWithoutCompletionAndCompleteRunsEverything) {
    Sequence killed = Tweens::CreateSequence();
    killed.Append(Move(a, 1.0f, 1.0f)).AppendCallback(Note("killed callback"));
    killed.OnComplete(Note("killed done"));
    Step(0.5f);
    // Killing at 0.5 leaves a where it was. The later 1 s step would pass the end of the timeline,
    // so an empty event list shows that neither callback survived.
    killed.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(events.empty());

    Sequence completed = Tweens::CreateSequence();
    completed.Append(Move(b, 1.0f, 1.0f)).AppendCallback(Note("callback")).Append(Move(c, 1.0f, 1.0f));
    completed.OnComplete(Note("done"));
    Step(0.25f);
    // Completion runs the rest of the timeline in order without another Step: b finishes, the
    // callback fires, c goes from start to end, and OnComplete comes last.
    completed.Complete();
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"callback", "done"}));
}

TEST_F(SequenceTest, RestartLoopsRewindChildrenAndRepeatCallbacks) {
    int loops = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Move(a, 1.0f, 0.5f)).Append(Move(a, 3.0f, 0.5f)).AppendCallback([&] { ++loops; });
    s.SetLoops(3);
    // 0.75 is halfway through the second child, which runs from 1, where the first one ended, to
    // 3.
    Step(0.75f);
    EXPECT_FLOAT_EQ(a, 2.0f);
    Step(0.5f);  // 1.25: second loop, back on the first child from the start
    // The second loop is 0.25 into a 0.5 s child that goes from 0 to 1. The value 0.5 therefore
    // needs a to be put back to 0 first, since the last loop left it at 3.
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(loops, 1);
    Step(1.75f);
    EXPECT_FLOAT_EQ(a, 3.0f);
    EXPECT_EQ(loops, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoSequencesPlayTheirChildrenBackwards) {
    Sequence s = Tweens::CreateSequence();
    s.Append(Move(a, 1.0f, 0.5f)).Append(Move(b, 1.0f, 0.5f));
    s.SetLoops(2, LoopType::Yoyo);
    // One pass lasts 1 s, so 1.25 is 0.25 into the way back, which is position 0.75. There a is
    // finished and b is halfway.
    Step(1.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    // Time 1.75 mirrors to position 0.25, before b's part begins, so b is back at 0 and a is at
    // half.
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EachSequenceHasItsOwnHandle) {
    int target = 0;
    auto life = std::make_shared<int>(0);
    Sequence press = Tweens::CreateSequence();
    press.Append(Move(a, 1.0f, 1.0f));
    // Both sequences share one target on purpose. Killing or pausing through a handle must affect
    // that sequence alone, not whatever else has the same target.
    press.SetTarget(&target, life);
    Sequence reset = Tweens::CreateSequence();
    reset.Append(Move(b, 1.0f, 1.0f));
    reset.SetTarget(&target, life);
    Step(0.25f);
    press.Kill();
    reset.Pause();
    // Here press is dead and reset is paused, so both floats hold 0.25. After Play, reset
    // continues from there to 0.5 instead of catching up on the paused time.
    Step(0.25f);
    EXPECT_TRUE(reset.IsActive());
    EXPECT_FLOAT_EQ(b, 0.25f);
    reset.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, NestedSequencesAndUnscaledTime) {
    Sequence inner = Tweens::CreateSequence();
    inner.Append(Move(b, 1.0f, 0.5f));
    Sequence outer = Tweens::CreateSequence();
    outer.Append(Move(a, 1.0f, 0.5f)).Append(inner);
    outer.SetUpdate(true);
    // Game time stands still and 0.75 s of real time passes. Setting the outer sequence to
    // unscaled is enough to carry the inner one: a ends at 0.5, and b is 0.25 into its 0.5 s.
    manager.Step(0.0f, 0.75f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, RestartingANestedSequenceRunsItsCallbacksOncePerLoop) {
    int calls = 0;
    Sequence inner = Tweens::CreateSequence();
    inner.Append(Move(b, 1.0f, 0.5f)).InsertCallback(0.25f, [&] { ++calls; });
    Sequence outer = Tweens::CreateSequence();
    outer.Append(inner).Append(Move(a, 1.0f, 0.5f));
    outer.SetLoops(2);
    // The inner callback sits at 0.25, so it is crossed in the third step of each loop. Rewinding
    // the inner sequence moves back over that point and must not count as another call.
    Step(0.1f, 10);  // one loop, rewound at its end
    EXPECT_EQ(calls, 1);
    Step(0.1f, 10);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, RefusesWhatCannotBePlaced) {
    LogCapture log;
    TweenHandle running = Move(b, 1.0f, 2.0f);
    // Starts this tween before it is offered to the sequence, which is what makes the later Append
    // refuse it.
    Step(0.25f);
    Sequence s = Tweens::CreateSequence();
    TweenHandle child = Move(a, 1.0f, 0.5f).SetLoops(-1);
    s.Append(child);
    EXPECT_TRUE(log.Contains("endless"));
    // Once a tween belongs to a sequence its loop count is fixed, because the timeline was laid
    // out from it.
    child.SetLoops(3);
    EXPECT_TRUE(log.Contains("keeps its loops"));
    s.Append(s);
    EXPECT_TRUE(log.Contains("itself"));
    s.Append(TweenHandle{});
    EXPECT_TRUE(log.Contains("live tween"));
    s.Append(running);
    EXPECT_TRUE(log.Contains("already runs"));
    // The first step of s closes its timeline. Had the interval still been accepted, s would last
    // 1.5 s and be active at the final check.
    Step(0.25f);
    s.AppendInterval(1.0f);
    EXPECT_TRUE(log.Contains("has started"));
    Step(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);  // the endless child played once
    EXPECT_FALSE(s.IsActive());
    // The refused tween stays with the manager and keeps its own clock: 1 s of its 2 s has passed,
    // so b is 0.5.
    EXPECT_TRUE(running.IsActive());
    EXPECT_FLOAT_EQ(b, 0.5f);
}

}  // namespace
}  // namespace platform::tween
