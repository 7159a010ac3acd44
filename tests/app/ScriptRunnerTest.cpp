/*
 * Runs short scripts against a real scene, event system and offscreen renderer, and checks what
 * they did to the nodes, the log, the clock and the saved pictures. Runner() parses the text and
 * hands the runner its target; Play() is the host loop, in which BeforeFrame picks the frame
 * length, the engine steps by it and AfterFrame follows, until the runner has finished or the
 * frames run out. The fixture counts clicks and records frame lengths, so tests can tell which
 * steps ran and how much scene time they took. Tweens and the quit request are global, so they are
 * reset after each test.
 */
#include "app/ScriptRunner.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/LogCapture.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceInfo.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "tests/core/TempDir.h"

namespace app {
namespace {

using platform::DateTime;
using platform::Vec2;
using platform::scene::Node;
namespace ui = platform::ui;

// A small screen: a button that counts its clicks into a status label, a toggle, a text field,
// a button under a cover, an inactive node and one that a timer turns on.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Builds the screen by hand on a canvas of 720 by 1280. The order of creation matters: Cover
    // is added after Covered at the same place and so lies on top of it, and the failure test
    // expects the nodes of Panel listed in this order.
    void SetUp() override {
        auto created = platform::render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        renderer = std::move(created).value();
        Node& root = engine.GetScene().Root();
        canvas = &root.AddComponent<ui::Canvas>();
        events = &root.CreateChild("EventSystem").AddComponent<ui::EventSystem>();
        ui::EventSystem::InstallInputHook(engine);
        platform::tween::TweenManager::Instance().InstallInto(engine);
        engine.SetRenderHook([this] { Draw(); });

        Node& panel = root.CreateChild("Panel");
        panel.Rect().anchorMin = {0, 0};
        panel.Rect().anchorMax = {1, 1};
        auto& ok = Box(panel, "Ok", {200, 1000}, platform::Color(0.2f, 0.8f, 0.9f)).AddComponent<ui::Button>();
        Label(ok.GetNode(), "OK");
        ui::Label& status = Label(Box(panel, "Status", {500, 1000}, platform::Color::White()), "idle");
        // Counts in the fixture and shows the count in the label, so a script can check a click
        // with expect-text and the test can check it in C++.
        ok.onClick.AddListener([this, &status] { status.SetText("clicked " + std::to_string(++clicks)); });

        Node& toggleNode = Box(panel, "Toggle", {200, 800}, platform::Color::Black());
        auto& toggle = toggleNode.AddComponent<ui::Toggle>();
        Node& check = Box(toggleNode, "Check", {50, 50}, platform::Color::White());
        // The check fills the toggle's whole box: 100 by 100, centred at (50, 50) of its parent.
        // It must not catch the pointer, or once shown it would lie over the toggle's centre,
        // where a tap lands.
        check.GetComponent<ui::Image>()->raycastTarget = false;
        toggle.graphic = &check;

        Node& fieldNode = Box(panel, "Field", {500, 800}, platform::Color::White());
        auto& field = fieldNode.AddComponent<ui::InputField>();
        field.textComponent = &Label(fieldNode, "");

        Box(panel, "Covered", {200, 600}, platform::Color::Black()).AddComponent<ui::Button>();
        Box(panel, "Cover", {200, 600}, platform::Color::White());
        Box(panel, "Hidden", {500, 600}, platform::Color::White()).SetActive(false);
        Box(panel, "Late", {500, 400}, platform::Color::White()).SetActive(false);
        // Runs one frame on the finished screen before any script starts. It is not made by
        // Play(), so it does not appear in `frames`.
        engine.Step(1.0f / 60.0f);
    }

    // The tween manager and the quit request outlive the fixture. A timer left running would call
    // back into a destroyed test through its captured `this`, and a quit request left set would be
    // seen by the next test.
    void TearDown() override {
        platform::tween::TweenManager::Instance().KillAll();
        platform::device::Application::ResetQuit();
    }

    // Both anchors sit in the parent's lower left corner, so `centre` is measured from there with
    // y pointing up, and the box is 100 by 100 whatever the parent's size.
    static Node& Box(Node& parent, const char* name, Vec2 centre, platform::Color color) {
        Node& node = parent.CreateChild(name);
        node.Rect().anchorMin = node.Rect().anchorMax = {0, 0};
        node.Rect().sizeDelta = {100, 100};
        node.Rect().anchoredPosition = centre;
        node.AddComponent<ui::Image>().color = color;
        return node;
    }
    // The label spans its parent and lets the pointer through, so a tap aimed at the label's
    // centre reaches the box behind it. That is how `tap Panel/Ok/Label` clicks the button.
    static ui::Label& Label(Node& parent, const std::string& text) {
        Node& node = parent.CreateChild("Label");
        node.Rect().anchorMin = {0, 0};
        node.Rect().anchorMax = {1, 1};
        auto& label = node.AddComponent<ui::Label>();
        label.raycastTarget = false;
        label.SetText(text);
        return label;
    }

    // Serves both as the engine's render hook and as the runner's drawFrame, so a saved picture is
    // drawn the same way as a normal frame.
    void Draw() {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        renderer->EndFrame();
    }

    // Returns null after recording a test failure when the text does not parse; EXPECT is used
    // because ASSERT cannot leave a function that returns a value. The name flow.script shows up
    // in the logged errors and, as flow.failed.png, in the name of the failure picture.
    std::unique_ptr<ScriptRunner> Runner(const std::string& text, bool headless = true) {
        platform::Result<Script> script = Script::Parse(text, "flow.script");
        EXPECT_TRUE(script.ok()) << script.error();
        if (!script.ok()) return nullptr;
        return std::make_unique<ScriptRunner>(std::move(script).value(), ScriptTarget{.scene = &engine.GetScene(),
                                                                                      .events = events,
                                                                                      .renderer = renderer.get(),
                                                                                      .drawFrame = [this] { Draw(); },
                                                                                      .headless = headless,
                                                                                      .outputDir = output.Path()});
    }

    // The host's frame loop; records each frame's length.
    int Play(ScriptRunner& runner, int maxFrames = 2000) {
        for (int frame = 0; frame < maxFrames && !runner.Finished(); ++frame) {
            // The runner may answer with another length than the 1/60 s offered; the scene then
            // moves on by that answer.
            const float dt = runner.BeforeFrame(1.0f / 60.0f);
            // BeforeFrame can end the run itself, for instance when the last steps need no frame.
            // Without this check one more frame would be stepped and recorded, and the exact frame
            // counts below would be off.
            if (runner.Finished()) break;
            engine.Step(dt);
            frames.push_back(dt);
            runner.AfterFrame(dt);
        }
        // Leaves the result of a finished run as it is. A run cut off by maxFrames becomes a
        // failure that names the step it was in.
        runner.Stop("the host stopped");
        return runner.ExitCode();
    }
    // Gives -1 for a script that does not parse, so the caller's check fails instead of a null
    // runner being used.
    int Play(const std::string& text) {
        std::unique_ptr<ScriptRunner> runner = Runner(text);
        return runner ? Play(*runner) : -1;
    }

    platform::scene::Engine engine;
    std::unique_ptr<platform::render::Renderer> renderer;
    ui::Canvas* canvas = nullptr;
    ui::EventSystem* events = nullptr;
    // Like `frames`, this goes on counting over several Play() calls in one test.
    int clicks = 0;
    std::vector<float> frames;
    TempDir output;
};

TEST_F(ScriptRunnerTest, DrivesTheScreenThroughTheEventSystemAsAPersonWould) {
    platform::LogCapture log;
    const int exit = Play(
        "tap Panel/Ok\n"
        "expect-text Panel/Status clicked 1\n"
        "expect-text Panel/Ok OK\n"
        "tap Panel/Ok/Label\n"
        "expect-text Panel/Status clicked 2\n"
        "expect Panel/Toggle/Check inactive\n"
        "tap Panel/Toggle\n"
        "expect Panel/Toggle/Check active\n"
        "tap Panel/Field\n"
        "type 12ab\n"
        "key backspace\n"
        "expect-text Panel/Field 12a\n");
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(clicks, 2);
    // A failed step is logged with the script's name and line, so the missing prefix means that no
    // step complained.
    EXPECT_FALSE(log.Contains("flow.script:"));
    // Gestures run on short frames: each tap is a press and a lift one frame apart.
    ASSERT_EQ(frames.size(), 2u + 2u + 2u + 2u + 1u + 1u);
    // The ten frames are two for each of the four taps and one each for `type` and `key`; the
    // expect steps take none.
    for (float dt : frames) EXPECT_FLOAT_EQ(dt, ScriptRunner::GestureFrameSeconds);
}

TEST_F(ScriptRunnerTest, ALongPressIsAPressAWaitAndARelease) {
    // The status still reads idle after half a second of holding, so the click must come from the
    // release and not from the press.
    std::unique_ptr<ScriptRunner> runner =
        Runner("press Panel/Ok\nwait 0.5\nexpect-text Panel/Status idle\nrelease Panel/Ok\n");
    EXPECT_EQ(Play(*runner), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(events->IsPointerDown());
}

TEST_F(ScriptRunnerTest, AFailedStepReportsItsLineTheReasonAndTheParentsNodesAndSavesTheScreen) {
    platform::LogCapture log;
    EXPECT_EQ(Play("expect Panel/Ok active\n"
                   "# the next button was never built\n"
                   "tap Panel/Missing\n"
                   "tap Panel/Ok\n"),
              ScriptRunner::ExitFailed);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(log.Contains("flow.script:3: tap Panel/Missing"));
    EXPECT_TRUE(log.Contains("no node Panel/Missing"));
    EXPECT_TRUE(
        log.Contains("under Panel: Ok, Status, Toggle, Field, Covered, Cover, Hidden (inactive), Late (inactive)"));
    // The picture is named after the script, with .failed.png in place of its extension, and has
    // the renderer's full size.
    const cv::Mat picture = cv::imread((output.Path() / "flow.failed.png").string());
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.cols, 720);
    EXPECT_EQ(picture.rows, 1280);
}

TEST_F(ScriptRunnerTest, MissingCoveredAndInactiveNodesAreClearErrors) {
    struct Case {
        const char* step;
        const char* reason;
    };
    // The cases share one screen and rely on it staying untouched: the status must still read
    // idle, and no case may give the text field the focus before `type 42`.
    const Case cases[] = {
        {"tap Panel/Covered", "Panel/Covered is covered at its centre by Panel/Cover"},
        {"press Panel/Hidden", "Panel/Hidden is inactive"},
        {"drag Nowhere/Slider 10 0", "no node Nowhere/Slider"},
        {"expect Panel/Hidden active", "Panel/Hidden is inactive"},
        {"expect-text Panel/Toggle on", "Panel/Toggle shows no text"},
        {"expect-text Panel/Status busy", "Panel/Status shows \"idle\", not \"busy\""},
        {"type 42", "no text field has the focus"},
        {"camera /no/such/clip.mp4", "no camera, video file or image folder"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case, so a reason logged by an earlier case cannot satisfy this one.
        platform::LogCapture log;
        EXPECT_EQ(Play(c.step), ScriptRunner::ExitFailed) << c.step;
        EXPECT_TRUE(log.Contains(c.reason)) << c.step;
    }
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptRunnerTest, WaitsTakeLongFramesUnlessSomethingAnimates) {
    // Late turns active after one second of scene time. While this call is pending it counts as
    // something animating, which keeps the frames short.
    platform::tween::Tweens::DelayedCall(1.0f, [this] { engine.GetScene().Find("Panel/Late")->SetActive(true); });
    EXPECT_EQ(Play("wait-until Panel/Late active 3\n"
                   "expect Panel/Late active\n"
                   "wait 1\n"),
              0);
    // While the timer runs, 1/30 s frames; once nothing animates, 0.25 s frames.
    size_t animated = 0;
    while (animated < frames.size() && frames[animated] == ScriptRunner::AnimatedFrameSeconds) ++animated;
    // One second in steps of 1/30 s is 30 frames; one more or less is allowed for the rounding of
    // the summed steps. The wait ends as soon as the node is active and not at its limit of 3 s.
    EXPECT_NEAR(double(animated), 30.0, 1.0);
    // The four further frames are `wait 1` in steps of 0.25 s; the expect step between the waits
    // adds none.
    ASSERT_EQ(frames.size(), animated + 4u);
    for (size_t i = animated; i < frames.size(); ++i) EXPECT_FLOAT_EQ(frames[i], ScriptRunner::IdleFrameSeconds) << i;

    platform::LogCapture log;
    EXPECT_EQ(Play("wait-until Panel/Hidden active 0.5"), ScriptRunner::ExitFailed);
    EXPECT_TRUE(log.Contains("Panel/Hidden was not active within 0.5 s"));
    // Unlike Hidden, this node does not exist at all, and the message has to tell the two apart.
    EXPECT_EQ(Play("wait-until Panel/Later active 0.5"), ScriptRunner::ExitFailed);
    EXPECT_TRUE(log.Contains("no node Panel/Later appeared within 0.5 s"));
}

TEST_F(ScriptRunnerTest, ExpectStateAsksTheRegisteredProvider) {
    {
        platform::LogCapture log;
        EXPECT_EQ(Play("expect-state HOME"), ScriptRunner::ExitFailed);
        EXPECT_TRUE(log.Contains("registered no screen state machine"));
    }
    struct Case {
        std::optional<std::string> state;
        int exit;
        const char* reason;
    };
    const Case cases[] = {
        {"HOME", 0, nullptr},
        {"TITLE", ScriptRunner::ExitFailed, "the state in front is TITLE, not HOME"},
        {std::nullopt, ScriptRunner::ExitFailed, "no screen state is in front yet"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        std::unique_ptr<ScriptRunner> runner = Runner("expect-state HOME");
        // Capturing the case by reference is fine here, as the runner is destroyed at the end of
        // the same loop pass.
        runner->SetStateProvider([&c] { return c.state; });
        EXPECT_EQ(Play(*runner), c.exit);
        if (c.reason) {
            EXPECT_TRUE(log.Contains(c.reason));
        }
    }
}

// The state comes in front at 0.5 s and takes input from 1 s; the step after wait-state sees
// both, and a wait that runs out says which of the two was missing.
TEST_F(ScriptRunnerTest, WaitStateWaitsForTheStateToTakeInput) {
    struct Case {
        const char* script;
        int exit;
        const char* reason;
    };
    // HOME is in front from 0.5 s and takes input from 1 s. A limit of 2 s therefore passes, 0.75
    // s runs out with only the input missing, and 0.25 s runs out while TITLE is still in front.
    const Case cases[] = {
        {"wait-state HOME 2\nexpect-state HOME\n", 0, nullptr},
        {"wait-state HOME 0.75\n", ScriptRunner::ExitFailed, "HOME still takes no input after 0.75 s"},
        {"wait-state HOME 0.25\n", ScriptRunner::ExitFailed,
         "the state in front is still TITLE, not HOME, after 0.25 s"},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        std::unique_ptr<ScriptRunner> runner = Runner(c.script);
        // Both providers read the time from the recorded frames, so those of the case before must
        // go or HOME would be ready at once.
        frames.clear();
        auto elapsed = [this] {
            double sum = 0;
            for (float dt : frames) sum += dt;
            return sum;
        };
        runner->SetStateProvider([&] { return std::optional<std::string>(elapsed() >= 0.5 ? "HOME" : "TITLE"); });
        runner->SetInputProvider([&] { return elapsed() >= 1.0; });
        EXPECT_EQ(Play(*runner), c.exit) << c.script;
        if (c.exit == 0) {
            // The frame lengths are floats, and their sum may fall a hair short of 1.
            EXPECT_GE(elapsed(), 1.0 - 1e-6);
        }
        if (c.reason) {
            EXPECT_TRUE(log.Contains(c.reason)) << c.script;
        }
    }
    platform::LogCapture log;
    EXPECT_EQ(Play("wait-state HOME"), ScriptRunner::ExitFailed);
    EXPECT_TRUE(log.Contains("registered no screen state machine"));
}

TEST_F(ScriptRunnerTest, ContinuesOnlyAfterAPassedScriptAndKeepsItsClock) {
    std::unique_ptr<ScriptRunner> runner = Runner("set-clock 2026-05-01T07:30:00Z\nwait 2\n");
    // Play() also calls Stop(), which must not keep a passed run from being continued.
    ASSERT_EQ(Play(*runner), 0);
    ASSERT_TRUE(runner->Continue(Script::Parse("wait 1\nexpect Panel/Nowhere active\n", "more.script").value()));
    EXPECT_FALSE(runner->Finished());
    EXPECT_EQ(Play(*runner), ScriptRunner::ExitFailed);
    // 07:30:00 plus the 2 s wait of the first script and the 1 s wait of the second. The clock
    // runs on across Continue() and, with the runner still alive, is still the current one after
    // the failure.
    EXPECT_EQ(platform::Clock::Current().UtcNow(), DateTime::FromCivil(2026, 5, 1, 7, 30, 3));
    EXPECT_FALSE(runner->Continue(Script::Parse("wait 1\n", "again.script").value()));
}

TEST_F(ScriptRunnerTest, ClockAndFreeSpaceFollowTheScriptUntilTheRunEnds) {
    // Kept by address, to check below that the very same clock is back in place once the runner is
    // gone.
    platform::Clock& before = platform::Clock::Current();
    {
        std::unique_ptr<ScriptRunner> runner =
            Runner("set-clock 2026-05-01T07:30:00+09:00\nset-free-space 50\nwait 2\n");
        EXPECT_EQ(Play(*runner), 0);
        // 07:30 at nine hours ahead of UTC is 22:30 on the day before; the `wait 2` adds the two
        // seconds. Local time keeps the offset that the script gave.
        EXPECT_EQ(platform::Clock::Current().UtcNow(), DateTime::FromCivil(2026, 4, 30, 22, 30, 2));
        EXPECT_EQ(platform::Clock::Current().LocalNow().value(), DateTime::FromCivil(2026, 5, 1, 7, 30, 2));
        // The folder does not exist, so the 50 can only come from the script. Once the runner is
        // destroyed the same question is an error again.
        EXPECT_EQ(platform::device::DeviceInfo::FreeDiskSpaceMB("/no/such/folder").value_or(-1), 50);
    }
    EXPECT_EQ(&platform::Clock::Current(), &before);
    EXPECT_FALSE(platform::device::DeviceInfo::FreeDiskSpaceMB("/no/such/folder").ok());
}

TEST_F(ScriptRunnerTest, ShotSavesTheFrameAsDrawn) {
    EXPECT_EQ(Play("shot shots/panel.png"), 0);
    const cv::Mat picture = cv::imread((output.Path() / "shots/panel.png").string());
    ASSERT_FALSE(picture.empty());
    // The OK button's colour at its centre (BGR), where canvas (200, 1000) is pixel (200, 280).
    const cv::Vec3b centre = picture.at<cv::Vec3b>(280, 180);
    // Blue 0.9, green 0.8 and red 0.2 of 255 are about 230, 204 and 51.
    EXPECT_NEAR(centre[0], 230, 3);
    EXPECT_NEAR(centre[1], 204, 3);
    EXPECT_NEAR(centre[2], 51, 3);
}

TEST_F(ScriptRunnerTest, TheRunEndsAtQuitOrFailsWhenStoppedEarly) {
    std::unique_ptr<ScriptRunner> quitting = Runner("quit\ntap Panel/Ok\n");
    // Quitting ends the run as a success, and the tap after it is never made.
    EXPECT_EQ(Play(*quitting), 0);
    EXPECT_TRUE(platform::device::Application::QuitRequested());
    EXPECT_EQ(clicks, 0);

    platform::LogCapture log;
    std::unique_ptr<ScriptRunner> runner = Runner("wait 5\ntap Panel/Ok\n");
    // Three frames cannot cover five seconds, since idle frames are 0.25 s long, so the loop gives
    // up and Stop() fails the run.
    EXPECT_EQ(Play(*runner, 3), ScriptRunner::ExitFailed);
    EXPECT_TRUE(log.Contains("flow.script:1: wait 5"));
    EXPECT_TRUE(log.Contains("the host stopped before this step was done"));
}

TEST_F(ScriptRunnerTest, AWindowedRunKeepsTheRealFrameLengths) {
    // Only the runner is told that it is not headless; the renderer still has no window.
    std::unique_ptr<ScriptRunner> runner = Runner("tap Panel/Ok\nwait 0.1\n", false);
    EXPECT_EQ(Play(*runner), 0);
    EXPECT_EQ(clicks, 1);
    for (float dt : frames) EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
    // Two frames for the tap, and six of 1/60 s to make up the 0.1 s wait.
    EXPECT_EQ(frames.size(), 2u + 6u);
}

}  // namespace
}  // namespace app
