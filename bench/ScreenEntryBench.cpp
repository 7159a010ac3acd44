// Frames of the screen changes in the whole app, headless on the software renderer at 720 x 1280:
// entering home from the title, opening the album from home and going back home from it, opening
// the settings and going back home from them, each from the tap until the screen takes input. Each repetition starts
// the app afresh on a household of one player who has caught every creature (so the album's pages are full), so nothing
// is in memory but what start-up loaded. Reports per change the longest frame, the frames over 33 ms and over 16.7 ms,
// the median frame, and the longest frame's CPU time on the main thread
// (<change>_cpu_max_ms, which holds whatever the machine's load).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BareFrame.h"
#include "Household.h"
#include "app/AppHost.h"
#include "platform/assets/AssetStore.h"
#include "platform/device/Application.h"
#include "platform/device/Paths.h"
#include "shell/MainController.h"

namespace {

using namespace platform;
using State = shell::MainController::State;

struct Change {
    bench::FrameTimes frames;
    double over33 = 0;
    double cpuMax = 0;
};

// Runs `start` and frames of 1/60 s until `state` is in front and takes input, timing each frame.
bool Time(app::AppHost& host, const std::function<void()>& start, State state, Change& change) {
    bool first = true;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        const bench::FrameClock clock;
        if (first) start();
        first = false;
        host.Step(1.0f / 60);
        const double ms = clock.WallMs();
        change.frames.ms.push_back(ms);
        change.cpuMax = std::max(change.cpuMax, clock.CpuMs());
        if (ms > 33.0) ++change.over33;
        if (host.Controller()->status == state && host.Controller()->Enabled()) return true;
    }
    return false;
}

void Report(benchmark::State& state, const std::string& name, Change& change) {
    state.counters[name + "_max_ms"] = change.frames.Percentile(1.0);
    state.counters[name + "_median_ms"] = change.frames.Percentile(0.5);
    state.counters[name + "_over_33ms"] = change.over33;
    state.counters[name + "_over_16_7ms"] = change.frames.OverBudget() * double(change.frames.ms.size());
    state.counters[name + "_cpu_max_ms"] = change.cpuMax;
}

void BM_ScreenEntries(benchmark::State& state) {
    const std::filesystem::path dataDir = std::filesystem::path(BB_BINARY_DIR) / "bench-data" / "entries";
    setenv("LC_ALL", "en_US.UTF-8", 1);
    for (auto _ : state) {
        state.PauseTiming();
        device::Application::ResetQuit();
        if (!bench::WriteHousehold(dataDir)) {
            state.SkipWithError("the built asset pack is needed (build the bb_assets target)");
            return;
        }
        app::AppOptions options;
        options.headless = true;
        options.frames = 6000;
        options.dataDir = dataDir.string();
        options.outputDir = (dataDir / "out").string();
        options.analytics = "off";
        auto script =
            app::Script::Parse("wait-state LAUNCH 5\ntap Launch/Ok\nwait-state TITLE 10\nwait 1\n", "entry.script");
        auto created = script.ok() ? app::AppHost::Create(std::move(options), std::move(script).value())
                                   : Result<std::unique_ptr<app::AppHost>>(script);
        if (!created.ok() || created.value()->Run() != 0) {
            state.SkipWithError("the app did not reach its title");
            return;
        }
        std::unique_ptr<app::AppHost> host = std::move(created).value();
        shell::MainController& controller = *host->Controller();
        state.ResumeTiming();
        Change home, album, back, settings, settingsBack;
        const bool passed =
            Time(
                *host, [&] { controller.Enter(); }, State::HOME, home) &&
            Time(
                *host, [&] { controller.ShowCollectionCritters(); }, State::COLLECTION_CRITTERS, album) &&
            Time(
                *host, [&] { controller.HideCollectionCritters(); }, State::HOME, back) &&
            Time(
                *host, [&] { controller.ShowSettings(); }, State::SETTINGS, settings) &&
            Time(
                *host, [&] { controller.HideSettings(); }, State::HOME, settingsBack);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
        if (!passed) {
            state.SkipWithError("a screen change did not end taking input");
            return;
        }
        Report(state, "enter_home", home);
        Report(state, "open_album", album);
        Report(state, "album_to_home", back);
        Report(state, "open_settings", settings);
        Report(state, "settings_to_home", settingsBack);
    }
}
BENCHMARK(BM_ScreenEntries)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
