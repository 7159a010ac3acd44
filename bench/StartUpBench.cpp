// Start-up of the whole program, as a household meets it: the program is started afresh for each
// iteration (loader and libraries, screens, the start-up body, the launch screen's entrance),
// headless on the script runner's frames, until the launch screen takes input. Fresh starts on an
// empty data folder; Warm on a folder with a household in it that has started once before;
// ToTitle as Warm, with the launch screen's button tapped, until the title takes input.
//
// Reports per start (medians): input_ms (wall time from the spawn to the frame in which the
// launch screen (ToTitle: the title) took input, seen as the script's pass line on the program's
// error stream), exit_ms (to the program's exit), cpu_ms (user and system time of the whole
// program), and bare_ms and input_to_bare: a bare SDL program started the same way (video, a window, a
// software renderer, one present: bench/BareStart.cpp) to its present, and the start's ratio to it.
//
//   bench_StartUp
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
#include <string_view>
#include <vector>

#include "BareFrame.h"
#include "Household.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path Program = BB_BINARY_DIR "/app/brightbrush";
// The line the script runner writes when the script has passed (see ScriptRunner::Finish).
std::string PassedLine(std::string_view script) { return std::string(script) + " passed"; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A folder of this run's own for the script and the data folders, removed at the end.
fs::path WorkFolder() {
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
        Folder() {
            fs::create_directories(path);
            std::ofstream(path / "start-up.script") << "wait-state LAUNCH 10\nquit\n";
            std::ofstream(path / "title.script") << "wait-state LAUNCH 10\ntap Launch/Ok\nwait-state TITLE 10\nquit\n";
        }
        ~Folder() {
            std::error_code error;
            fs::remove_all(path, error);
        }
    };
    static const Folder folder;
    return folder.path;
}

struct Start {
    double shownMs = 0;
    double exitMs = 0;
    double cpuMs = 0;
    bool passed = false;
};

// Starts `argv` with its error stream read here, and times it to the first line holding `shown`
// and to its exit.
Start RunOnce(std::vector<std::string> args, std::string_view shown) {
    Start start;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const Clock::time_point began = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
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
        if (start.shownMs == 0 && text.find(shown) != std::string::npos) start.shownMs = Ms(Clock::now() - began);
    }
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    start.exitMs = Ms(Clock::now() - began);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    start.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    start.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 && start.shownMs > 0;
    if (!start.passed) std::fprintf(stderr, "%s did not pass:\n%s\n", argv[0], text.c_str());
    return start;
}

// The app started headless on `data`, playing `script` (the launch screen's, or the title's).
Start RunApp(const fs::path& data, std::string_view script = "start-up.script") {
    return RunOnce({Program.string(), "--headless", "--data-dir", data.string(), "--script",
                    (WorkFolder() / script).string(), "--output", WorkFolder().string()},
                   PassedLine(script));
}

// Milliseconds from starting the bare SDL program to its present, headless as the app runs here.
double BareStart() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bench::FrameTimes times;
    for (int i = 0; i < 15; ++i) {
        const Start bare = RunOnce({BB_BINARY_DIR "/bench/bare_start"}, "presented");
        if (!bare.passed) return 0;
        times.ms.push_back(bare.shownMs);
    }
    return times.Percentile(0.5);
}

void Measure(benchmark::State& state, bool warm, std::string_view script = "start-up.script") {
    const fs::path data = WorkFolder() / (warm ? "warm" : "fresh");
    fs::remove_all(data);
    if (warm) {
        if (!bench::WriteHousehold(data) || !RunApp(data).passed) {
            state.SkipWithError("the first start did not pass");
            return;
        }
    }
    bench::FrameTimes input, exit, cpu;
    for (auto _ : state) {
        if (!warm) fs::remove_all(data);
        const Start start = RunApp(data, script);
        if (!start.passed) {
            state.SkipWithError("the start did not pass");
            return;
        }
        input.ms.push_back(start.shownMs);
        exit.ms.push_back(start.exitMs);
        cpu.ms.push_back(start.cpuMs);
        state.SetIterationTime(start.shownMs / 1000.0);
    }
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
void BM_StartUpToTitle(benchmark::State& state) { Measure(state, true, "title.script"); }

}  // namespace

BENCHMARK(BM_StartUpFresh)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWarm)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToTitle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
