// Start-up of the whole program, as a household meets it: the program is started afresh for each
// iteration (loader and libraries, screens, the start-up body, the launch screen's entrance),
// headless on the script runner's frames, until the launch screen takes input. Fresh starts on an
// empty data folder; Warm on a folder with a household in it that has started once before.
//
// Reports per start: input_ms (wall time from the spawn to the frame in which the launch screen
// took input, seen as the script's pass line on the program's error stream), exit_ms (to the
// program's exit), cpu_ms (user and system time of the whole program), and bare_ms and
// input_to_bare: a bare SDL start in this process (video on the same driver, a window, a
// software renderer, one present; median of 15) and the start's ratio to it.
//
//   bench_StartUp --benchmark_repetitions=5
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BareFrame.h"
#include "core/CritterData.h"
#include "core/DataTable.h"
#include "core/GlobalData.h"
#include "core/PlayerData.h"
#include "core/SaveData.h"
#include "platform/assets/AssetStore.h"
#include "platform/device/Paths.h"
#include "shell/MainController.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path Program = BB_BINARY_DIR "/app/brightbrush";
// The line the script runner writes when the script has passed (see ScriptRunner::Finish).
constexpr std::string_view PassedLine = "start-up.script passed";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path WorkFolder() {
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
        fs::create_directories(made);
        std::ofstream(made / "start-up.script") << "wait-state LAUNCH 10\nquit\n";
        return made;
    }();
    return folder;
}

struct Start {
    double inputMs = 0;
    double exitMs = 0;
    double cpuMs = 0;
    bool passed = false;
};

// Runs the program once on `data` and times it.
Start RunOnce(const fs::path& data) {
    Start start;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string dataArg = data.string(), scriptArg = (WorkFolder() / "start-up.script").string(),
                      outputArg = WorkFolder().string();
    std::vector<char*> argv = {const_cast<char*>(Program.c_str()), const_cast<char*>("--headless"),
                               const_cast<char*>("--data-dir"),   const_cast<char*>(dataArg.c_str()),
                               const_cast<char*>("--script"),     const_cast<char*>(scriptArg.c_str()),
                               const_cast<char*>("--output"),     const_cast<char*>(outputArg.c_str()),
                               nullptr};
    const Clock::time_point began = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, Program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return start;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(got));
        if (start.inputMs == 0 && text.find(PassedLine) != std::string::npos) start.inputMs = Ms(Clock::now() - began);
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    start.exitMs = Ms(Clock::now() - began);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    start.cpuMs = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    start.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 && start.inputMs > 0;
    if (!start.passed) std::fprintf(stderr, "the start did not pass:\n%s\n", text.c_str());
    return start;
}

// A household of one player who has agreed to the terms, as the app saves it.
void WriteHousehold(const fs::path& data) {
    platform::device::Paths::SetDataRoot(data);
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    auto rows = core::DataTable::Load<core::CritterData>("CritterData");
    core::SaveData store{std::string(shell::MainController::SaveDataKey)};
    core::GlobalData global;
    global.languageId = 1;
    global.regionId = 1;
    global.isDoneAgreement = true;
    global.agreementVersion = 1;
    global.isDoneInformationSetting = true;
    global.firstPlay = false;
    global.currentPlayerIndex = 0;
    store.SetClass(shell::MainController::GlobalDataKey, global);
    core::PlayerData player;
    player.index = 0;
    if (rows)
        for (const core::CritterData& row : rows.value())
            if (row.player == 1) player.critterId = row.id;
    store.SetClass(std::string(shell::MainController::PlayerDataKey) + "0", player);
    (void)store.Save();
}

// Milliseconds of a bare SDL start: video, a window, a software renderer and one present.
double BareStart() {
    bench::FrameTimes times;
    for (int i = 0; i < 15; ++i) {
        const Clock::time_point began = Clock::now();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
        SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 720, 1280, 0);
        SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        times.ms.push_back(Ms(Clock::now() - began));
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return times.Percentile(0.5);
}

void Measure(benchmark::State& state, bool warm) {
    const fs::path data = WorkFolder() / (warm ? "warm" : "fresh");
    fs::remove_all(data);
    if (warm) {
        WriteHousehold(data);
        if (!RunOnce(data).passed) {
            state.SkipWithError("the first start did not pass");
            return;
        }
    }
    bench::FrameTimes input, exit, cpu;
    for (auto _ : state) {
        if (!warm) fs::remove_all(data);
        const Start start = RunOnce(data);
        if (!start.passed) {
            state.SkipWithError("the start did not pass");
            return;
        }
        input.ms.push_back(start.inputMs);
        exit.ms.push_back(start.exitMs);
        cpu.ms.push_back(start.cpuMs);
        state.SetIterationTime(start.inputMs / 1000.0);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const double bare = BareStart();
    state.counters["input_ms"] = input.Percentile(0.5);
    state.counters["exit_ms"] = exit.Percentile(0.5);
    state.counters["cpu_ms"] = cpu.Percentile(0.5);
    state.counters["bare_ms"] = bare;
    state.counters["input_to_bare"] = bare > 0 ? input.Percentile(0.5) / bare : 0;
    fs::remove_all(data);
}

void BM_StartUpFresh(benchmark::State& state) { Measure(state, false); }
void BM_StartUpWarm(benchmark::State& state) { Measure(state, true); }

}  // namespace

BENCHMARK(BM_StartUpFresh)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
