// The desktop host: the engine, the renderer and the input of one window (or of an offscreen
// surface when there is no display), paced at the app's target frame rate until the window
// closes or the app quits.
//
//   brightbrush [--headless] [--frames N] [--demo ui] [--data-dir DIR] [--assets DIR]
//               [--camera auto|/dev/videoN|FILE|DIR] [--script FILE] [--output DIR]
//               [--backend URL] [--analytics backend|off|FILE.jsonl]
//   brightbrush --notify N | --wait-reminders [--data-dir DIR] [--assets DIR]
//   brightbrush --help
//
// --headless runs without a window on simulated 1/60 s frames; --frames N stops after N frames.
// --script plays a scripted run (see app/Script.h) and exits 0 when every step passed.
// --backend names a deployed backend (default: $BRIGHTBRUSH_BACKEND_URL, else one started in
// this process); --analytics says where usage reports go once the household has consented.
// --notify and --wait-reminders are what the desktop starts for reminders with the app closed.
// Exit codes: 0 done, 1 a failed script step or a start that failed, 2 a bad option, setting or
// script, refused before anything starts.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/AppHost.h"
#include "app/Reminders.h"
#include "app/Script.h"
#include "detection/OpenCvThreads.h"
#include "platform/base/Log.h"
#include "platform/base/MainProcessor.h"
#include "platform/device/Paths.h"

namespace {

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    platform::KeepProcessorForMainThread();
    BrushDetection::RunOpenCvLoopsOnCallingThread();
    std::optional<app::AppOptions> options = app::AppOptions::Parse(argc, argv);
    if (!options) {
        std::fputs(app::AppOptions::Usage().data(), stderr);
        return 2;
    }
    if (options->help) {
        std::fputs(app::AppOptions::Usage().data(), stdout);
        return 0;
    }
    if (platform::Status resolved = options->Resolve(); !resolved) {
        platform::Log::Error(resolved.error());
        return 2;
    }
    if (options->notify > 0 || options->waitReminders) {
        if (!options->dataDir.empty()) platform::device::Paths::SetDataRoot(options->dataDir);
        const std::filesystem::path assets = options->assetDir.empty() ? app::AppHost::DefaultAssetRoot()
                                                                       : std::filesystem::path(options->assetDir);
        return options->notify > 0 ? app::Reminders::Notify(options->notify, assets) : app::Reminders::Wait(assets);
    }
    if (!options->headless && !HasDisplay()) {
        platform::Log::Info("no display found: running offscreen");
        options->headless = true;
    }
    std::optional<app::Script> script;
    if (!options->script.empty()) {
        platform::Result<app::Script> loaded = app::Script::Load(options->script);
        if (!loaded) {
            platform::Log::Error(loaded.error());
            return 2;
        }
        script = std::move(loaded).value();
    }
    auto host = app::AppHost::Create(std::move(*options), std::move(script));
    if (!host) {
        platform::Log::Error(host.error());
        return 1;
    }
    return host.value()->Run();
}
