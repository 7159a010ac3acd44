// The desktop host: the engine, the renderer and the input of one window (or of an offscreen
// surface when there is no display), paced at the app's target frame rate until the window
// closes or the app quits.
//
//   brightbrush [--headless] [--frames N] [--demo ui] [--data-dir DIR] [--assets DIR]
//               [--camera auto|/dev/videoN|FILE|DIR] [--script FILE] [--output DIR]
//               [--backend URL] [--analytics backend|off|FILE.jsonl]
//
// --headless runs without a window on simulated 1/60 s frames; --frames N stops after N frames.
// --script plays a scripted run (see app/Script.h) and exits 0 when every step passed.
// --backend names a deployed backend (default: $BRIGHTBRUSH_BACKEND_URL, else one started in
// this process); --analytics says where usage reports go once the household has consented.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/Backend.h"
#include "app/CameraChoice.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioHost.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/device/Application.h"
#include "platform/device/Notifications.h"
#include "platform/device/Paths.h"
#include "platform/device/Permissions.h"
#include "platform/net/HttpClient.h"
#include "players/AnalyticsEventManager.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DemoScene.h"
#include "platform/ui/EventSystem.h"

namespace {

using platform::Log;
namespace device = platform::device;

struct Options {
    bool headless = false;
    long frames = -1;
    std::string demo;
    std::string dataDir;
    std::string assetDir;
    std::string camera = "auto";
    std::string script;
    std::string outputDir = ".";
    std::string backend;
    std::string analytics = "backend";
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames" && (v = value())) {
            char* end = nullptr;
            options.frames = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || options.frames < 0) {
                Log::Error("--frames takes a whole number of frames, not \"" + std::string(v) + "\"");
                return std::nullopt;
            }
        } else if (arg == "--demo" && (v = value())) {
            options.demo = v;
        } else if (arg == "--data-dir" && (v = value())) {
            options.dataDir = v;
        } else if (arg == "--assets" && (v = value())) {
            options.assetDir = v;
        } else if (arg == "--camera" && (v = value())) {
            options.camera = v;
        } else if (arg == "--script" && (v = value())) {
            options.script = v;
        } else if (arg == "--output" && (v = value())) {
            options.outputDir = v;
        } else if (arg == "--backend" && (v = value())) {
            options.backend = v;
        } else if (arg == "--analytics" && (v = value())) {
            options.analytics = v;
        } else {
            Log::Error("unknown or incomplete option: " + std::string(arg));
            return std::nullopt;
        }
    }
    return options;
}

// The pack installed beside the program (<prefix>/share/brightbrush/assets for
// <prefix>/bin/brightbrush), else the one built with it.
std::filesystem::path DefaultAssetRoot() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "brightbrush" / "assets";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return BB_ASSET_PACK_DIR;
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) return 2;
    if (!options->headless && !HasDisplay()) {
        Log::Info("no display found: running offscreen");
        options->headless = true;
    }
    if (options->headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    platform::assets::AssetStore::SetSharedRoot(options->assetDir.empty() ? DefaultAssetRoot()
                                                                          : std::filesystem::path(options->assetDir));
    if (!options->dataDir.empty()) device::Paths::SetDataRoot(options->dataDir);
    if (options->backend.empty()) {
        const char* configured = std::getenv("BRIGHTBRUSH_BACKEND_URL");
        options->backend = configured ? configured : "";
    }
    auto backend = app::Backend::Start(options->backend, device::Paths::DataRoot(),
                                       platform::assets::AssetStore::Shared().Root());
    if (!backend) {
        Log::Error("cannot start the backend: " + backend.error());
        return 1;
    }
    platform::net::HttpClient http;
    if (options->analytics == "backend") {
        players::AnalyticsEventManager::SetSink(std::make_unique<players::BackendAnalyticsSink>(http, backend.value()->BaseUrl()));
    } else if (options->analytics != "off") {
        players::AnalyticsEventManager::SetSink(std::make_unique<players::JsonLinesAnalyticsSink>(options->analytics));
    }
    platform::Random::SeedAll(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (platform::Status chosen =
            app::CameraChoice::Apply(options->camera, platform::camera::CameraRegistry::Shared(), options->headless);
        !chosen) {
        Log::Error("--camera: " + chosen.error());
        return 2;
    }
    std::optional<app::Script> script;
    if (!options->script.empty()) {
        platform::Result<app::Script> loaded = app::Script::Load(options->script);
        if (!loaded) {
            Log::Error(loaded.error());
            return 2;
        }
        script = std::move(loaded).value();
    }

    auto created = platform::render::Renderer::Create({.title = "Brightbrush", .window = !options->headless});
    if (!created) {
        Log::Error("cannot start the renderer: " + created.error());
        return 1;
    }
    std::unique_ptr<platform::render::Renderer> renderer = std::move(created).value();
    device::Application::ApplyScreenSaver();
    // Sound through SDL2_mixer; without a device the app runs silent.
    platform::audio::AudioHost::Open();

    platform::scene::Engine engine;
    platform::tween::TweenManager::Instance().InstallInto(engine);
    platform::scene::Node& root = engine.GetScene().Root();
    auto& canvas = root.AddComponent<platform::ui::Canvas>();
    auto& events = root.AddComponent<platform::ui::EventSystem>();
    platform::ui::EventSystem::InstallInputHook(engine);
    const std::function<void()> drawFrame = [&] {
        renderer->BeginFrame(255, 255, 255);
        canvas.Render(*renderer);
        renderer->EndFrame();
    };
    engine.SetRenderHook(drawFrame);
    device::Permissions::Shared().SetFocusHook([&engine](bool focused) { engine.SendApplicationFocus(focused); });

    // Made before the scene fills, so that the app starts on the script's clock; its first steps
    // (clock, free space, camera) run before the first frame.
    std::unique_ptr<app::ScriptRunner> runner;
    if (script) {
        runner = std::make_unique<app::ScriptRunner>(
            std::move(*script), app::ScriptTarget{.scene = &engine.GetScene(),
                                                  .events = &events,
                                                  .renderer = renderer.get(),
                                                  .drawFrame = drawFrame,
                                                  .headless = options->headless,
                                                  .outputDir = options->outputDir});
    }

    if (options->demo == "ui") {
        platform::ui::BuildDemoScene(engine.GetScene());
    } else if (!options->demo.empty()) {
        Log::Error("unknown demo: " + options->demo);
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    std::string stopped = "the frame limit was reached";
    for (long frame = 0; options->frames < 0 || frame < options->frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) device::Application::Quit();
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SendApplicationFocus(false);
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SendApplicationFocus(true);
            // A minimised window is the desktop's app in the background.
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SendApplicationPause(true);
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED) engine.SendApplicationPause(false);
            else events.HandleSdlEvent(event);
        }
        if (device::Application::QuitRequested()) {
            stopped = "the app quit";
            break;
        }

        const int fps = device::Application::TargetFrameRate();
        const auto framePeriod = std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 0.0);
        float dt = static_cast<float>(framePeriod.count());
        if (!options->headless) {
            std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(framePeriod));
            const Clock::time_point now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (runner) {
            dt = runner->BeforeFrame(dt);
            if (runner->Finished()) break;
        }
        engine.Step(dt);
        device::Notifications::Shared().Tick();
        if (runner) {
            runner->AfterFrame(dt);
            if (runner->Finished()) break;
        }
    }
    if (!runner) return 0;
    runner->Stop(stopped);
    return runner->ExitCode();
}
