#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Backend.h"
#include "app/FramePacer.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "shell/MainController.h"

namespace platform::ui {
class Canvas;
class EventSystem;
}  // namespace platform::ui

namespace app {

// How the desktop host runs (the command line of brightbrush).
struct AppOptions {
    bool headless = false;
    // Frames to run before stopping; negative runs until the window closes or the app quits.
    long frames = -1;
    // The screen: headless, the offscreen surface's size; in a window, its largest size (it
    // opens smaller where the display is smaller).
    int screenWidth = static_cast<int>(platform::ReferenceCanvas.x);
    int screenHeight = static_cast<int>(platform::ReferenceCanvas.y);
    // A widget demo in place of the app ("ui").
    std::string demo;
    std::string dataDir;
    std::string assetDir;
    std::string camera = "auto";
    // A script file to play (see Script.h), read by Create unless it is handed a script.
    std::string script;
    std::string outputDir = ".";
    // A deployed backend; empty starts one in this process.
    std::string backend;
    // Where usage reports go once the household consents: "backend", "off" or a .jsonl file.
    std::string analytics = "backend";
    // How long the entry chain waits for each terms download; 0 keeps the app's own wait.
    float termsWaitSeconds = 0;
    // The desktop's reminder modes (see Reminders.h): show reminder N, or wait for them all.
    int notify = -1;
    bool waitReminders = false;
    // --help: print the usage and stop.
    bool help = false;

    // Reads the command line; logs what is wrong and answers nullopt on a bad option.
    static std::optional<AppOptions> Parse(int argc, char** argv);
    // The command line's summary, for --help and after a bad option.
    static std::string_view Usage();
    // Takes the backend from $BRIGHTBRUSH_BACKEND_URL when none is given, and refuses at once what
    // would only fail later: a backend URL the app may not talk to, an asset folder that is not
    // there, a save cipher key or IV that is not 16 bytes. The error names the option or variable.
    platform::Status Resolve();
};

// The desktop stand-in for the phone's engine: the backend (in this process or at a URL), the
// HTTP client and the analytics sink, the renderer and audio, the engine with its canvas and
// event system, the camera source, and in it either a widget demo or the real app with its
// controller. It runs the frame loop, paced to the app's frame rate in a window and on simulated
// frames headless, and plays a script on that loop when one is given.
class AppHost {
public:
    // Sets up everything and fills the scene. A script (given, or read from options.script) is
    // made ready before the scene fills, so that the app starts on the script's clock and its
    // first steps (clock, free space, camera) come before the app's first frame.
    static platform::Result<std::unique_ptr<AppHost>> Create(AppOptions options,
                                                             std::optional<Script> script = std::nullopt);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // The pack installed beside the program (<prefix>/share/brightbrush/assets for
    // <prefix>/bin/brightbrush), else the one built with it.
    static std::filesystem::path DefaultAssetRoot();

    // Runs frames until the window closes, the app quits, the frame limit is reached or the
    // script ends. Returns the exit code: the script's, else 0.
    int Run();
    // Plays a further script on the running app (after Run returned with the last one passed)
    // and runs it; the app's clock goes on from where the last one left it.
    int Play(Script script);
    // One frame of `seconds`: input, the scene's update, tweens, drawing, and the reminder clock.
    void Step(float seconds);
    // Draws the scene as it stands, as the frame loop does.
    void DrawFrame();
    // The state machine's screen in front by name, for expect-state and wait-state; none in a
    // demo or before the controller exists.
    std::optional<std::string> ProvideState() const;
    // Whether the app takes input (no screen change animating).
    bool TakesInput() const;

    const AppOptions& Options() const { return options_; }
    shell::MainController* Controller() const { return controller_; }
    platform::scene::Engine& Engine() { return *engine_; }
    platform::ui::EventSystem& Events() { return *events_; }
    platform::render::Renderer& Renderer() { return *renderer_; }
    // None until start-up has passed its storage check, or when the backend could not start.
    const Backend* GetBackend() const { return backend_.get(); }
    // Why Run stopped ("the app quit", ...).
    const std::string& StopReason() const { return stopped_; }

private:
    explicit AppHost(AppOptions options);
    platform::Status Start(std::optional<Script> script);
    platform::Status FillScene();
    // The app's start-up asks for the backend here (see MainController::Services).
    platform::Result<shell::MainController::BackendAddress> StartBackend();
    void MakeRunner(Script script);
    void PollWindowEvents();

    AppOptions options_;
    // Declared in the order they are needed; torn down in reverse, the scene first.
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<platform::net::HttpClient> http_;
    std::unique_ptr<platform::render::Renderer> renderer_;
    platform::tween::TweenManager tweens_;
    platform::tween::ScopedTweenManager tweenScope_{tweens_};
    std::unique_ptr<platform::scene::Engine> engine_;
    platform::ui::Canvas* canvas_ = nullptr;
    platform::ui::EventSystem* events_ = nullptr;
    shell::MainController* controller_ = nullptr;
    std::unique_ptr<ScriptRunner> runner_;
    bool stepped_ = false;
    // In a window whose presents do not wait for the display, the frame loop paces each frame's
    // present (DrawFrame waits for `showAt_`); elsewhere its start.
    FramePacer pacer_{FramePacer::Clock::now()};
    std::optional<FramePacer::Clock::time_point> showAt_;
    FramePacer::Clock::duration framePeriod_{};
    // The screen at whose change freed memory was last handed back to the system.
    shell::MainController::State trimmedAt_ = shell::MainController::State::LAUNCH;
    std::string stopped_;
};

}  // namespace app
