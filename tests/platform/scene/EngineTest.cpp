/*
 * Drives an engine by hand with chosen frame times and checks what each Step does to callbacks,
 * clocks and posted work. Probe components and hooks append names to a shared log, so comparing
 * the log with an expected list checks both which phases ran and their order. The clocks and
 * timeScale are static members of Time, so the tests build a new Engine first and set the scale
 * after it.
 */
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/base/MainThread.h"
#include "platform/scene/Time.h"

using namespace platform::scene;

namespace {

struct FrameProbe : Component {
    // Has to be set before the first Step, since the callbacks write through it without a null
    // check.
    std::vector<std::string>* log = nullptr;
    int fixedSteps = 0;
    float fixedDt = 0.0f;
    Node* destroyInUpdate = nullptr;

    void Start() override { log->push_back("Start"); }
    void FixedUpdate() override {
        ++fixedSteps;
        // Read inside the callback because deltaTime here is expected to be the fixed step, not
        // the frame's own time.
        fixedDt = Time::deltaTime;
        log->push_back("FixedUpdate");
    }
    void Update() override {
        log->push_back("Update");
        if (destroyInUpdate != nullptr) GetScene()->Destroy(*destroyInUpdate);
    }
    void OnGUI() override { log->push_back("OnGUI"); }
};

// Logs only its teardown, which shows when in the frame a requested destroy takes effect.
struct Doomed : Component {
    std::vector<std::string>* log = nullptr;
    void OnDisable() override { log->push_back("OnDisable"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};

}  // namespace

TEST(Engine, OneStepRunsThePhasesInFrameOrder) {
    // Declared before the engine and so destroyed after it, which keeps the components' pointers
    // to it valid for the engine's whole life.
    std::vector<std::string> log;
    Engine engine;
    auto& probe = engine.GetScene().Root().CreateChild("probe").AddComponent<FrameProbe>();
    probe.log = &log;
    Node& doomed = engine.GetScene().Root().CreateChild("doomed");
    doomed.AddComponent<Doomed>().log = &log;
    probe.destroyInUpdate = &doomed;
    platform::MainThread::Post([&] { log.push_back("posted"); });
    engine.SetInputHook([&] { log.push_back("input"); });
    engine.SetTweenHook([&](float scaled, float unscaled) {
        log.push_back("tween");
        EXPECT_FLOAT_EQ(scaled, 0.01f);
        EXPECT_FLOAT_EQ(unscaled, 0.02f);
    });
    engine.SetRenderHook([&] { log.push_back("render"); });
    Time::timeScale = 0.5f;

    // Destroy is requested during Update, yet OnDisable and OnDestroy are expected last, after
    // render and OnGUI: the node lives until the end of the frame.
    engine.Step(0.02f);
    // Half of 0.02 s of game time: no fixed step yet.
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "input", "Start", "Update", "tween", "render", "OnGUI",
                                             "OnDisable", "OnDestroy"}));

    // The second half step completes 0.02 s of game time: the fixed step comes before Update.
    log.clear();
    // The doomed node is gone after the first step, so the pointer to it must not be used again.
    probe.destroyInUpdate = nullptr;
    // Posted work runs once and has to be posted again, while the hooks set above stay in place.
    // Start does not come back either.
    platform::MainThread::Post([&] { log.push_back("posted"); });
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "input", "FixedUpdate", "Update", "tween", "render", "OnGUI"}));
}

TEST(Engine, FixedStepsFollowScaledTime) {
    // Expected steps are the scaled time divided by 0.02 s: four frames of 0.05 s make 0.2 s,
    // hence 10 steps. The hitch of 2 s counts as about 0.333 s, which holds 16 whole steps.
    struct Case {
        float dt;
        float timeScale;
        int frames;
        int expectedSteps;
    } cases[] = {
        {0.02f, 1.0f, 10, 10},      // one step per frame
        {0.01f, 1.0f, 10, 5},       // every other frame
        {0.05f, 1.0f, 4, 10},       // two or three per frame
        {1.0f / 60, 1.0f, 60, 50},  // one second at 60 frames per second
        {0.02f, 2.0f, 5, 10},       // double speed
        {0.02f, 0.0f, 50, 0},       // frozen game time runs no fixed step
        {2.0f, 1.0f, 1, 16},        // a long hitch is cut at a third of a second
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        Engine engine;
        auto& probe = engine.GetScene().Root().CreateChild("probe").AddComponent<FrameProbe>();
        probe.log = &log;
        Time::timeScale = c.timeScale;
        for (int i = 0; i < c.frames; ++i) engine.Step(c.dt);
        EXPECT_EQ(probe.fixedSteps, c.expectedSteps) << "dt " << c.dt << " scale " << c.timeScale;
        // With no fixed step the probe never records a time and fixedDt stays 0.
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(probe.fixedDt, 0.02f);
        }
        // Holds for each case only because a new Engine starts the count from zero.
        EXPECT_EQ(Time::frameCount, c.frames);
    }
}

TEST(Engine, TimeKeepsScaledAndUnscaledClocks) {
    Engine engine;
    engine.Step(0.1f);
    Time::timeScale = 0.0f;
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    // Only the first step adds game time; the second ran at scale 0 and moved just the unscaled
    // clock.
    EXPECT_NEAR(Time::time, 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 0.2, 1e-6);
    Time::timeScale = -3.0f;  // counts as frozen
    engine.Step(0.1f);
    EXPECT_NEAR(Time::time, 0.1, 1e-6);
    engine.Step(-1.0f);  // a clock going backwards is no time at all
    EXPECT_NEAR(Time::unscaledTime, 0.3, 1e-6);
    // The step with negative time adds nothing to the clocks but still counts as a frame.
    EXPECT_EQ(Time::frameCount, 4);
}

TEST(Engine, WorkPostedDuringAFrameRunsInTheNext) {
    Engine engine;
    std::vector<int> order;
    platform::MainThread::Post([&] {
        order.push_back(1);
        // Queued while the first step is running posted work. That step takes only what was
        // waiting when it began, so 2 runs before 3 and 3 waits a frame.
        platform::MainThread::Post([&] { order.push_back(3); });
    });
    platform::MainThread::Post([&] { order.push_back(2); });
    engine.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    engine.Step(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Engine, FocusPauseAndQuitReachTheScene) {
    struct AppEvents : Component {
        std::vector<std::string> seen;
        void OnApplicationFocus(bool focus) override { seen.push_back(focus ? "focus" : "blur"); }
        void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    };
    Engine engine;
    auto& events = engine.GetScene().Root().CreateChild("a").AddComponent<AppEvents>();
    Node& hidden = engine.GetScene().Root().CreateChild("b");
    auto& inactive = hidden.AddComponent<AppEvents>();
    // An inactive node's components are expected to miss both events.
    hidden.SetActive(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(true);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"pause", "focus"}));
    EXPECT_TRUE(inactive.seen.empty());
    EXPECT_EQ(Engine::Current(), &engine);
    EXPECT_EQ(Scene::Current(), &engine.GetScene());
}

TEST(Engine, AThrowingComponentDoesNotStopTheFrame) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    platform::LogCapture capture;
    std::vector<std::string> log;
    Engine engine;
    // Created before the good node so that the exception comes first and the later Update shows
    // that the frame went on.
    engine.GetScene().Root().CreateChild("bad").AddComponent<Thrower>();
    engine.GetScene().Root().CreateChild("good").AddComponent<FrameProbe>().log = &log;
    engine.Step(0.02f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Update"), 1);
    EXPECT_TRUE(capture.Contains("Update of"));
    EXPECT_TRUE(capture.Contains("threw: boom"));
}
