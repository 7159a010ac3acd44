/*
 * Checks when a routine resumes, what stops it and how failures are contained. StartRoutine runs
 * the body at once up to its first wait, and each Step then resumes the routines whose wait is
 * over. The log and the tick counters show in which step a body advanced.
 */
#include "platform/scene/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"

using namespace platform::scene;

namespace {

struct Host : Component {};

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner start");
    co_await NextFrame{};
    log.push_back("inner end");
}

Routine Script(std::vector<std::string>& log, bool& flag) {
    log.push_back("begin");
    co_await NextFrame{};
    log.push_back("frame " + std::to_string(Time::frameCount));
    // Waits in game time, starting in frame 1. Frames 2 and 3 add nothing at time scale 0, frame 4
    // brings 0.05 and frame 5 brings 0.10, which passes 0.09.
    co_await WaitForSeconds{0.09f};
    log.push_back("game 0.09 at frame " + std::to_string(Time::frameCount));
    // Counts unscaled time, starting in frame 5, so a single step of 0.05 is enough and it resumes
    // in frame 6.
    co_await WaitForSecondsRealtime{0.04f};
    log.push_back("real 0.04 at frame " + std::to_string(Time::frameCount));
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("flag");
    // The inner routine starts in the same step that saw the flag. The outer one continues in the
    // step in which the inner one ends, so the last two entries arrive together.
    co_await Inner(log);
    log.push_back("end");
}

}  // namespace

TEST(Routine, WaitsResumeWhenDue) {
    Engine engine;
    auto& host = engine.GetScene().Root().CreateChild("h").AddComponent<Host>();
    std::vector<std::string> log;
    bool flag = false;
    // A nonzero id means the routine was accepted; a refused start returns 0.
    EXPECT_NE(host.StartRoutine(Script(log, flag)), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";

    engine.Step(0.05f);  // frame 1
    EXPECT_EQ(log.back(), "frame 1");
    Time::timeScale = 0.0f;
    engine.Step(0.05f);  // frames 2-3: game time frozen
    engine.Step(0.05f);
    Time::timeScale = 1.0f;
    engine.Step(0.05f);  // frame 4: 0.05 of game time
    EXPECT_EQ(log.back(), "frame 1");
    engine.Step(0.05f);  // frame 5: 0.15
    EXPECT_EQ(log.back(), "game 0.09 at frame 5");
    engine.Step(0.05f);
    EXPECT_EQ(log.back(), "real 0.04 at frame 6");
    engine.Step(0.05f);
    engine.Step(0.05f);
    EXPECT_EQ(log.back(), "real 0.04 at frame 6");
    flag = true;
    engine.Step(0.05f);
    EXPECT_EQ(log.back(), "inner start");
    engine.Step(0.05f);
    EXPECT_EQ((std::vector<std::string>(log.end() - 2, log.end())), (std::vector<std::string>{"inner end", "end"}));
}

TEST(Routine, StopsWithItsNodeAndOnRequest) {
    Engine engine;
    Node& node = engine.GetScene().Root().CreateChild("h");
    auto& host = node.AddComponent<Host>();
    int ticks = 0;
    // The counter comes in as a parameter because the coroutine frame keeps its parameters,
    // whereas captures would live in the lambda object.
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    host.StartRoutine(counter(ticks));
    const auto id = host.StartRoutine(counter(ticks));
    engine.Step(0.02f);
    // Two routines each count once at the start and once in the step. After one is stopped, a step
    // adds just one.
    EXPECT_EQ(ticks, 4);
    host.StopRoutine(id);
    engine.Step(0.02f);
    EXPECT_EQ(ticks, 5);
    host.SetEnabled(false);  // a disabled component keeps its routines
    engine.Step(0.02f);
    EXPECT_EQ(ticks, 6);
    // Going inactive drops the routines for good, even though the node is active again before the
    // next step.
    node.SetActive(false);  // an inactive node does not
    node.SetActive(true);
    engine.Step(0.02f);
    EXPECT_EQ(ticks, 6);

    platform::LogCapture capture;
    node.SetActive(false);
    EXPECT_EQ(host.StartRoutine(counter(ticks)), 0u);
    EXPECT_TRUE(capture.Contains("cannot start"));
}

TEST(Routine, AThrowingRoutineEndsAlone) {
    Engine engine;
    auto& host = engine.GetScene().Root().CreateChild("h").AddComponent<Host>();
    int ticks = 0;
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("lost");
    };
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame{};
        }
    };
    platform::LogCapture capture;
    host.StartRoutine(failing());
    host.StartRoutine(counter(ticks));
    engine.Step(0.02f);
    engine.Step(0.02f);
    // One count at the start and one for each of the two steps, so the exception in the first step
    // did not disturb the other routine.
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(capture.Contains("lost"));
}

TEST(Routine, ARoutineMayStopItsOwnersRoutinesFromInside) {
    Engine engine;
    auto& host = engine.GetScene().Root().CreateChild("h").AddComponent<Host>();
    int after = 0;
    auto stopper = [](Host& h, int& n) -> Routine {
        co_await NextFrame{};
        // The running body is not cut off here: it carries on to its next wait and is then never
        // resumed, so the count ends at 1 instead of 2.
        h.StopAllRoutines();
        ++n;
        co_await NextFrame{};
        ++n;
    };
    host.StartRoutine(stopper(host, after));
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(after, 1);
}
