#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/base/Clock.h"
#include "platform/base/Math.h"

namespace platform::render {
class Renderer;
}
namespace platform::scene {
class Node;
class Scene;
}  // namespace platform::scene
namespace platform::ui {
class EventSystem;
}

namespace app {

// What a scripted run drives and looks at.
struct ScriptTarget {
    platform::scene::Scene* scene = nullptr;
    platform::ui::EventSystem* events = nullptr;
    // Shots and the picture of a failed step come from the renderer's end-of-frame capture while
    // drawFrame draws the scene once more as the frame loop does. Without them a shot fails and a
    // failure has no picture.
    platform::render::Renderer* renderer = nullptr;
    std::function<void()> drawFrame;
    // Headless runs pick their own frame lengths and run the wall clock on simulated time.
    bool headless = true;
    // Where relative shot files and the failure picture go.
    std::filesystem::path outputDir = ".";
};

// Plays a script on the app's own frame loop. The host calls BeforeFrame before each engine step
// and AfterFrame after it; steps that need no frame (expectations, clock, free space, camera,
// shots) run back to back at the start of a frame, the others span frames:
//
//   tap, press, release, drag, key, type   input queued on the event system as a mouse and a
//                                          keyboard would give it, 1/60 s frames headless
//   wait, wait-until, wait-state           frames until the time is up, the node is as asked or
//                                          the state is in front and taking input (through a
//                                          whole frame, so that the screen is drawn settled)
//
// Headless frame lengths: gestures use 1/60 s so that a press and its lift are one frame apart and
// a drag moves a finger's distance per frame. Waits use 1/30 s while any tween or delayed call
// runs, the frame rate of a slow phone, which animations and their completions must handle anyway
// and at which a recording camera hands out its frames; with nothing animating a wait moves in
// 0.25 s frames, so that idle screens and long timers cost few frames.
//
// A failed step logs its line, the reason and the nodes under the path's parent, saves a picture
// of the screen as <script>.failed.png in the output folder and ends the run with exit code 1.
class ScriptRunner {
public:
    static constexpr float GestureFrameSeconds = 1.0f / 60.0f;
    static constexpr float AnimatedFrameSeconds = 1.0f / 30.0f;
    static constexpr float IdleFrameSeconds = 0.25f;
    static constexpr int ExitFailed = 1;

    // The name of the screen state in front, or nullopt while the app has none.
    using StateProvider = std::function<std::optional<std::string>()>;

    ScriptRunner(Script script, ScriptTarget target);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Whether the app takes input now (no screen change animating).
    using InputProvider = std::function<bool()>;

    // expect-state and wait-state ask this; until the app's state machine registers one, they fail.
    void SetStateProvider(StateProvider provider) { stateProvider_ = std::move(provider); }
    // wait-state also waits for this, so that the step after it acts on a settled screen.
    void SetInputProvider(InputProvider provider) { inputProvider_ = std::move(provider); }

    // Runs the steps that need no frame and queues the input of the step in progress. Returns the
    // length of the coming frame: `frameSeconds` in a window, the step's choice headless.
    float BeforeFrame(float frameSeconds);
    // After the engine has stepped the frame that BeforeFrame sized.
    void AfterFrame(float frameSeconds);
    // The app is quitting (a quit step, the app's own quit, the window closed, the frame limit):
    // steps left over fail the run.
    void Stop(const std::string& why);

    // Plays another script after this one has ended with every step passed, on the same clock
    // (a test looks at the app between the parts). False, with nothing changed, otherwise.
    bool Continue(Script more);

    bool Finished() const { return finished_; }
    int ExitCode() const { return exitCode_; }

private:
    struct Pending {
        // Made from its step: clang cannot default-construct a nested class with member
        // initialisers inside an optional of the enclosing class.
        explicit Pending(const ScriptStep* of) : step(of) {}
        const ScriptStep* step = nullptr;
        // Gestures: the input of each coming frame.
        std::vector<std::function<void()>> frames;
        size_t frame = 0;
        // Waits: seconds left (wait-until: before its timeout).
        double secondsLeft = 0;
        // wait-state: frames in a row that ended with the state settled.
        int settledFrames = 0;
    };

    // Runs an instant step or prepares one that spans frames (into pending_). False when it failed.
    bool Start(const ScriptStep& step);
    bool StartGesture(const ScriptStep& step);
    bool Expect(const ScriptStep& step);
    bool ExpectText(const ScriptStep& step);
    bool ExpectState(const ScriptStep& step);
    bool SetClock(const ScriptStep& step);
    bool Shot(const ScriptStep& step);
    bool UntilMet(const ScriptStep& step) const;

    // Where a person would put a finger on the node: the centre of its rect, in screen pixels.
    // Fails (and reports) when the node is missing or, except for a release, inactive, off the
    // screen or covered there.
    std::optional<platform::Vec2> TouchPoint(const ScriptStep& step);
    platform::scene::Node* Find(const std::string& path) const;
    std::string Describe(const platform::scene::Node& node) const;

    bool Fail(const ScriptStep& step, const std::string& reason);
    void Finish(int exitCode);
    platform::Status Capture(const std::filesystem::path& file);
    platform::SimulatedClock& SimulatedClock();

    Script script_;
    ScriptTarget target_;
    size_t next_ = 0;
    std::optional<Pending> pending_;
    StateProvider stateProvider_;
    InputProvider inputProvider_;
    bool finished_ = false;
    int exitCode_ = 0;

    std::optional<platform::SimulatedClock> clock_;
    platform::Clock* previousClock_ = nullptr;
    bool freeSpaceOverridden_ = false;
};

}  // namespace app
