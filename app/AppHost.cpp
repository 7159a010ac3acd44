#include "app/AppHost.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <utility>

#include "app/CameraChoice.h"
#include "app/PermissionPrompts.h"
#include "app/Reminders.h"
#include "collection/PhotoEditor.h"
#include "core/save/Crypt.h"
#include "core/services/AnalyticsEventManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioHost.h"
#include "platform/base/Log.h"
#include "platform/base/MainProcessor.h"
#include "platform/base/MainThread.h"
#include "platform/base/Random.h"
#include "platform/base/ThreadPool.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/device/Application.h"
#include "platform/device/Notifications.h"
#include "platform/device/Paths.h"
#include "platform/device/Permissions.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DemoScene.h"
#include "platform/ui/EventSystem.h"
#include "server/SupportDocuments.h"
#include "shell/MainController.h"

namespace app {
namespace {

using platform::Log;
namespace device = platform::device;

// The support documents as the embedded backend would serve them, read from the pack.
platform::Result<std::map<std::string, std::string, std::less<>>> PackDocuments() {
    const auto documents = TRY(server::LoadSupportDocuments(platform::assets::AssetStore::Shared().Root() / "Support"));
    return std::map<std::string, std::string, std::less<>>(documents.begin(), documents.end());
}

}  // namespace

std::filesystem::path AppHost::DefaultAssetRoot() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "brightbrush" / "assets";
        if (std::filesystem::is_directory(installed, error)) return installed;
    }
    return BB_ASSET_PACK_DIR;
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv) {
    AppOptions options;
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
        } else if (arg == "--size" && (v = value())) {
            int width = 0, height = 0;
            char tail = 0;
            if (std::sscanf(v, "%dx%d%c", &width, &height, &tail) != 2 || width < 64 || height < 64 || width > 8192 ||
                height > 8192) {
                Log::Error("--size takes a screen size such as 432x768, not \"" + std::string(v) + "\"");
                return std::nullopt;
            }
            options.screenWidth = width;
            options.screenHeight = height;
        } else if (arg == "--demo" && (v = value())) {
            options.demo = v;
            if (options.demo != "ui") {
                Log::Error("unknown demo: " + options.demo);
                return std::nullopt;
            }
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
        } else if (arg == "--notify" && (v = value())) {
            char* end = nullptr;
            const long id = std::strtol(v, &end, 10);
            if (*v == '\0' || *end != '\0' || id < 1 || id > INT32_MAX) {
                Log::Error("--notify takes a reminder's number, not \"" + std::string(v) + "\"");
                return std::nullopt;
            }
            options.notify = static_cast<int>(id);
        } else if (arg == "--wait-reminders") {
            options.waitReminders = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else {
            Log::Error("unknown or incomplete option: " + std::string(arg));
            return std::nullopt;
        }
    }
    return options;
}

std::string_view AppOptions::Usage() {
    return "usage: brightbrush [--headless] [--frames N] [--demo ui] [--data-dir DIR] [--assets DIR]\n"
           "                  [--camera auto|/dev/videoN|FILE|DIR] [--size WxH] [--script FILE] [--output DIR]\n"
           "                  [--backend URL] [--analytics backend|off|FILE.jsonl]\n"
           "       brightbrush --notify N | --wait-reminders [--data-dir DIR] [--assets DIR]\n"
           "       brightbrush --help\n"
           "Exit codes: 0 done (every script step passed), 1 a script step failed or the app could not\n"
           "start, 2 a bad option, setting or script.\n";
}

platform::Status AppOptions::Resolve() {
    const char* configured = std::getenv("BRIGHTBRUSH_BACKEND_URL");
    if (backend.empty() && configured) backend = configured;
    if (!backend.empty())
        if (platform::Status allowed = Backend::CheckUrl(backend); !allowed)
            return platform::Error{
                std::string(configured && backend == configured ? "BRIGHTBRUSH_BACKEND_URL" : "--backend") + ": " +
                allowed.error()};
    const std::filesystem::path assets = assetDir.empty() ? AppHost::DefaultAssetRoot()
                                                          : std::filesystem::path(assetDir);
    std::error_code error;
    if (!std::filesystem::is_directory(assets, error))
        return platform::Error{std::string(assetDir.empty() ? "the asset pack: " : "--assets: ") +
                               "there is no folder " + assets.string()};
    return core::Crypt::Check();
}

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {}

AppHost::~AppHost() {
    // The sink talks through this host's HTTP client, and the focus hook reaches its engine.
    core::AnalyticsEventManager::SetSink(nullptr);
    device::Permissions::Shared().SetFocusHook({});
    // The permission prompts ask through this host's controller.
    device::Permissions::Shared().SetPromptHook({});
    device::Permissions::Shared().SetSettingsHook({});
    runner_.reset();
    engine_.reset();
    // Aborting the requests still running posts their last callbacks; they run now, while what
    // they hold is still alive, not in the frames of a host made after this one.
    http_.reset();
    platform::MainThread::RunPending();
}

platform::Result<std::unique_ptr<AppHost>> AppHost::Create(AppOptions options, std::optional<Script> script) {
    std::unique_ptr<AppHost> host(new AppHost(std::move(options)));
    TRY(host->Start(std::move(script)));
    return host;
}

platform::Status AppHost::Start(std::optional<Script> script) {
    AppOptions& o = options_;
    if (platform::Status resolved = o.Resolve(); !resolved) return resolved;
    if (o.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!o.demo.empty() && o.demo != "ui") return platform::Error{"unknown demo: " + o.demo};

    platform::assets::AssetStore::SetSharedRoot(o.assetDir.empty() ? DefaultAssetRoot()
                                                                   : std::filesystem::path(o.assetDir));
    if (!o.dataDir.empty()) device::Paths::SetDataRoot(o.dataDir);
    // A real window's reminders go to the desktop, so that they fire with the app closed; scripted
    // and headless runs keep theirs in the app.
    if (!o.headless && o.script.empty() && !script)
        Reminders::Install(device::Notifications::Shared(), platform::assets::AssetStore::Shared().Root());
    // A configured backend is only an address, checked now; the embedded one opens its database
    // in the data folder, so the app starts it after its storage check (StartBackend).
    if (!o.backend.empty()) {
        auto backend =
            Backend::Start(o.backend, device::Paths::DataRoot(), platform::assets::AssetStore::Shared().Root());
        if (!backend) return platform::Error{"--backend: " + backend.error()};
        backend_ = std::move(backend).value();
    }
    http_ = std::make_unique<platform::net::HttpClient>();
    if (o.analytics != "backend" && o.analytics != "off")
        core::AnalyticsEventManager::SetSink(std::make_unique<core::JsonLinesAnalyticsSink>(o.analytics));
    platform::Random::SeedAll(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    if (platform::Status chosen = CameraChoice::Apply(o.camera, platform::camera::CameraRegistry::Shared(), o.headless);
        !chosen)
        return platform::Error{"--camera: " + chosen.error()};
    if (!script && !o.script.empty()) {
        script = TRY(Script::Load(o.script));
    }

    auto created = platform::render::Renderer::Create(
        {.width = o.screenWidth, .height = o.screenHeight, .title = "Brightbrush", .window = !o.headless});
    if (!created) return platform::Error{"cannot start the renderer: " + created.error()};
    renderer_ = std::move(created).value();
    device::Application::ApplyScreenSaver();
    // Sound through SDL2_mixer; without a device the app runs silent.
    platform::audio::AudioHost::Open();

    engine_ = std::make_unique<platform::scene::Engine>();
    tweens_.InstallInto(*engine_);
    platform::scene::Node& root = engine_->GetScene().Root();
    canvas_ = &root.AddComponent<platform::ui::Canvas>();
    events_ = &root.AddComponent<platform::ui::EventSystem>();
    platform::ui::EventSystem::InstallInputHook(*engine_);
    engine_->SetRenderHook([this] { DrawFrame(); });
    device::Permissions::Shared().SetFocusHook([this](bool focused) { engine_->SendApplicationFocus(focused); });

    if (script) MakeRunner(std::move(*script));
    return FillScene();
}

void AppHost::MakeRunner(Script script) {
    runner_ = std::make_unique<ScriptRunner>(std::move(script), ScriptTarget{.scene = &engine_->GetScene(),
                                                                             .events = events_,
                                                                             .renderer = renderer_.get(),
                                                                             .drawFrame = [this] { DrawFrame(); },
                                                                             .headless = options_.headless,
                                                                             .outputDir = options_.outputDir});
    runner_->SetStateProvider([this] { return ProvideState(); });
    runner_->SetInputProvider([this] { return TakesInput(); });
}

platform::Status AppHost::FillScene() {
    if (options_.demo == "ui") {
        platform::ui::BuildDemoScene(engine_->GetScene());
        return platform::Status{};
    }
    controller_ =
        &shell::MainController::Create(engine_->GetScene().Root(), {.http = http_.get(),
                                                                    .termsWaitSeconds = options_.termsWaitSeconds,
                                                                    .startBackend = [this] { return StartBackend(); },
                                                                    .packDocuments = [] { return PackDocuments(); }});
    // In a real window the user answers the camera's question; scripted and headless runs keep
    // the answers of the permissions file.
    if (!options_.headless && !runner_) PermissionPrompts::Install(device::Permissions::Shared(), *controller_);
    // The photo editor saves the screen as drawn, which only the host's renderer has.
    controller_->photoEditor->host.captureScreen = [this](collection::PhotoEditor::CaptureCallback done) {
        renderer_->CaptureAtEndOfFrame(std::move(done));
    };
    return platform::Status{};
}

platform::Result<shell::MainController::BackendAddress> AppHost::StartBackend() {
    if (!backend_) {
        backend_ = TRY(Backend::Start({}, device::Paths::DataRoot(), platform::assets::AssetStore::Shared().Root()));
    }
    if (options_.analytics == "backend")
        core::AnalyticsEventManager::SetSink(std::make_unique<core::BackendAnalyticsSink>(*http_, backend_->BaseUrl()));
    return shell::MainController::BackendAddress{backend_->BaseUrl(), backend_->SupportUrl()};
}

std::optional<std::string> AppHost::ProvideState() const {
    // The controller starts in the first frame; before it, no screen is in front.
    if (controller_ != nullptr && stepped_) return std::string(shell::MainController::StateName(controller_->status));
    return std::nullopt;
}

bool AppHost::TakesInput() const { return controller_ == nullptr || controller_->Enabled(); }

void AppHost::DrawFrame() {
    renderer_->BeginFrame(255, 255, 255);
    canvas_->Render(*renderer_);
    if (showAt_) std::this_thread::sleep_until(*showAt_);
    renderer_->EndFrame();
    if (showAt_) pacer_.Shown(*std::exchange(showAt_, std::nullopt), FramePacer::Clock::now(), framePeriod_);
}

void AppHost::Step(float seconds) {
    // A processor kept for the main thread that another program wants is let go.
    platform::LetGoOfContendedMainProcessor();
    engine_->Step(seconds);
    // A screen change lets go of what the screen before held (its pictures, their copies, the
    // session's networks' working memory), but glibc keeps freed memory in each thread's arena
    // for that thread's next allocations; handed back on a worker, since trimming hundreds of
    // megabytes takes milliseconds.
    if (controller_ != nullptr && controller_->status != trimmedAt_) {
        trimmedAt_ = controller_->status;
        platform::ThreadPool::Shared().Submit([] { malloc_trim(0); });
    }
    // While a menu rests and waits for the user, one more of the pictures loaded but not yet
    // shown is decoded, so that the next screen finds them made; never in a session's frames.
    if (TakesInput() && (controller_ == nullptr || controller_->status != shell::MainController::State::GAME))
        platform::render::Texture::DecodeOneWaiting();
    stepped_ = true;
    device::Notifications::Shared().Tick();
}

void AppHost::PollWindowEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            device::Application::Quit();
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: engine_->SendApplicationFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine_->SendApplicationFocus(true); break;
                // A minimised window is the desktop's app in the background.
                case SDL_WINDOWEVENT_MINIMIZED: engine_->SendApplicationPause(true); break;
                case SDL_WINDOWEVENT_RESTORED: engine_->SendApplicationPause(false); break;
                default: events_->HandleSdlEvent(event); break;
            }
        } else {
            events_->HandleSdlEvent(event);
        }
    }
}

int AppHost::Play(Script script) {
    if (!runner_) {
        MakeRunner(std::move(script));
    } else if (!runner_->Continue(std::move(script))) {
        Log::Error("the script before did not pass: nothing more is played");
        return ScriptRunner::ExitFailed;
    }
    return Run();
}

int AppHost::Run() {
    using Clock = FramePacer::Clock;
    Clock::time_point last = Clock::now();
    pacer_ = FramePacer(last);
    // A renderer that waits for the display's refresh at its present is paced by it; the frame
    // loop then only keeps frames from coming sooner than the app's rate.
    const bool pacePresents = !options_.headless && !renderer_->PresentsOnVsync();
    stopped_ = "the frame limit was reached";
    for (long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        PollWindowEvents();
        if (device::Application::QuitRequested()) {
            stopped_ = "the app quit";
            break;
        }
        const int fps = device::Application::TargetFrameRate();
        const auto framePeriod = std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 0.0);
        framePeriod_ = std::chrono::duration_cast<Clock::duration>(framePeriod);
        float dt = static_cast<float>(framePeriod.count());
        if (!options_.headless) {
            if (pacePresents) showAt_ = pacer_.Due(framePeriod_);
            else std::this_thread::sleep_until(last + framePeriod_);
            const Clock::time_point now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (runner_) {
            dt = runner_->BeforeFrame(dt);
            if (runner_->Finished()) break;
        }
        // Headless time is simulated: no frame passes while a worker still runs, so what it posts
        // back arrives at the same app time however busy the machine is. The app never waits for
        // its workers; only this frame loop, which makes the time, does.
        if (options_.headless) platform::ThreadPool::Shared().WaitIdle();
        Step(dt);
        if (runner_) {
            runner_->AfterFrame(dt);
            if (runner_->Finished()) break;
        }
    }
    if (!runner_) return 0;
    runner_->Stop(stopped_);
    return runner_->ExitCode();
}

}  // namespace app
