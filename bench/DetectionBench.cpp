// Per-frame cost of the brushing detection at the 288 x 352 camera frame, next to the bare
// forward times of its three networks in the same run. The frames are a brushing clip made from
// OpenCV's sample face photo (opencv-doc). Each benchmark reports the median per frame as
// "median_ms" and the median CPU time the whole process spent in it, all threads, as
// "cpu_median_ms"; run a release build:
//   build/rel/bench/bench_Detection --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "BrushingClip.h"
#include "detection/BrushProcessDispatcher.h"
#include "detection/DnnActivityDetector.h"
#include "detection/DnnNetwork.h"
#include "detection/FaceDetector.h"
#include "detection/FaceModelManager.h"
#include "detection/FlowAnalyser.h"
#include "detection/LandmarkNetwork.h"
#include "detection/OpenCvThreads.h"
#include "platform/base/MainProcessor.h"
#include "platform/base/SideBySide.h"

namespace {

using namespace BrushDetection;
using Clock = std::chrono::steady_clock;

// As the app sets its threads up in main, before any benchmark runs (and before any thread is made).
// BB_BENCH_UNPINNED=1 leaves the main thread without a processor of its own, to set the two
// side by side.
const bool ThreadsAsInTheApp = [] {
    if (std::getenv("BB_BENCH_UNPINNED") == nullptr) platform::KeepProcessorForMainThread();
    RunOpenCvLoopsOnCallingThread();
    return true;
}();

const std::filesystem::path ModelDir = std::filesystem::path(BB_SOURCE_DIR) / "assets/models";

// Portrait RGB frames of a brushing clip.
const std::vector<cv::Mat>& Frames() {
    static const std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> out;
        for (const auto& rgba : bench::BrushingClip(120)) {
            cv::Mat frame;
            cv::cvtColor(rgba, frame, cv::COLOR_RGBA2RGB);
            out.push_back(frame);
        }
        return out;
    }();
    return frames;
}

FaceModelManager& Models() {
    static FaceModelManager models = [] {
        FaceModelManager m;
        (void)m.Init(FaceModelManager::ModelFiles::In(ModelDir));
        return m;
    }();
    return models;
}

std::shared_ptr<ARConfig> Config() {
    // The camera manager's offset for a 1080 x 1920 screen.
    const float a = static_cast<float>(1920.0 / (1080.0 / 288) / 9.1);
    return std::make_shared<ARConfig>(cv::Size2f(288, 352), cv::Point2f(0, -a), cv::Size(1080, 1920));
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the whole process, every thread's.
double ProcessCpuMs() { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; }

double Median(std::vector<double>& ms) {
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

void Report(benchmark::State& state, std::vector<double>& ms, std::vector<double>& cpu) {
    if (ms.empty()) return;
    state.counters["median_ms"] = Median(ms);
    state.counters["cpu_median_ms"] = Median(cpu);
}

bool Ready(benchmark::State& state) {
    if (Frames().empty() || !Models().IsConfigured()) {
        state.SkipWithError("needs opencv-doc and the shipped models");
        return false;
    }
    return true;
}

// The real networks without the activity network: the motion rules alone decide, so the worker
// runs the three flow analysers on every tracked frame.
class WithoutActivity final : public FaceModels {
public:
    bool IsConfigured() const override { return Models().IsConfigured(); }
    std::vector<cv::Rect> DetectFace(const cv::Mat& frame) override { return Models().DetectFace(frame); }
    std::vector<cv::Point2f> CreateRawLandmarks(const cv::Mat& frame, const cv::Rect& face) override {
        return Models().CreateRawLandmarks(frame, face);
    }
    DnnActivityDetector* ActivityDetector() override { return nullptr; }
};

// The main thread's part of a tracked frame (tracking with its landmark run, pose, crops,
// activity-mode fusion) and, timed apart, the motion/activity worker it starts.
void RunTracked(benchmark::State& state, bool timeWorker, FaceModels& models) {
    if (!Ready(state)) return;
    std::deque<std::function<void()>> tasks;
    BrushProcessDispatcher dispatcher(
        Config(), models, [](bool) {}, [](bool) {}, [&](std::function<void()> t) { tasks.push_back(std::move(t)); });
    const auto& frames = Frames();
    size_t i = 0;
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        const cv::Mat& frame = frames[i++ % frames.size()];
        const bool tracking = dispatcher.IsFaceTracking();
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        dispatcher.Dispatch(frame, 1.0f / 30);
        dispatcher.GetBrushSpeed();
        const auto mainDone = Clock::now();
        const double mainCpu = ProcessCpuMs() - cpuStart;
        double workerMs = 0, workerCpu = 0;
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            const double c0 = ProcessCpuMs();
            const auto t0 = Clock::now();
            task();
            workerMs += Ms(Clock::now() - t0);
            workerCpu += ProcessCpuMs() - c0;
        }
        const double mainMs = Ms(mainDone - start);
        // Only tracked frames count: searching frames are the face-search worker's.
        if (tracking) {
            ms.push_back(timeWorker ? workerMs : mainMs);
            cpu.push_back(timeWorker ? workerCpu : mainCpu);
        }
        state.SetIterationTime((timeWorker ? workerMs : mainMs) / 1000);
    }
    Report(state, ms, cpu);
    state.counters["tracked_share"] = static_cast<double>(ms.size()) / static_cast<double>(state.iterations());
}

void BM_MainThreadStep(benchmark::State& state) { RunTracked(state, false, Models()); }
void BM_MotionWorkerStep(benchmark::State& state) { RunTracked(state, true, Models()); }
void BM_MotionWorkerStepRulesOnly(benchmark::State& state) {
    WithoutActivity models;
    RunTracked(state, true, models);
}

// One face-search worker step: the face network on the whole frame and, when the face is where
// the previous step saw it, landmarks and pose ("full_ms": those steps alone).
void BM_FaceSearchStep(benchmark::State& state) {
    if (!Ready(state)) return;
    auto config = Config();
    FaceDetector detector(*config, Models());
    const auto& frames = Frames();
    size_t i = 0;
    std::vector<double> ms, cpu, full;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        detector.Detect(frames[i++ % frames.size()]);
        const double t = Ms(Clock::now() - start);
        cpu.push_back(ProcessCpuMs() - cpuStart);
        ms.push_back(t);
        state.SetIterationTime(t / 1000);
        if (detector.IsFaceTracking()) {
            full.push_back(t);
            detector.Reset();
        }
    }
    Report(state, ms, cpu);
    if (!full.empty()) state.counters["full_ms"] = Median(full);
}

// The three brush-speed flows of a tracked frame (46 x 46, the fastest preset) on crops of the
// clip's face: one after another (/0), or at once as the tracked step runs them (/1).
void BM_SpeedFlows(benchmark::State& state) {
    if (!Ready(state)) return;
    const bool sideBySide = state.range(0) == 1;
    platform::SideBySide sides(2);
    BrushSpeedDetector detectors[3];
    const cv::Rect crops[3] = {{84, 60, 120, 140}, {40, 200, 110, 110}, {104, 200, 80, 60}};
    const auto& frames = Frames();
    size_t i = 0;
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        const cv::Mat& frame = frames[i++ % frames.size()];
        auto step = [&](int k) { return [&, k] { detectors[k].Detect(frame(crops[k]), false); }; };
        const std::function<void()> steps[] = {step(0), step(1), step(2)};
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        if (sideBySide) sides.Run(steps);
        else
            for (const auto& s : steps) s();
        const double t = Ms(Clock::now() - start);
        cpu.push_back(ProcessCpuMs() - cpuStart);
        ms.push_back(t);
        state.SetIterationTime(t / 1000);
    }
    Report(state, ms, cpu);
}

// Times `run` once per iteration: its median and the median CPU time of all threads in it.
void Time(benchmark::State& state, const std::function<void()>& run) {
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuMs();
        const auto start = Clock::now();
        run();
        const double t = Ms(Clock::now() - start);
        cpu.push_back(ProcessCpuMs() - cpuStart);
        ms.push_back(t);
        state.SetIterationTime(t / 1000);
    }
    Report(state, ms, cpu);
}

// Bare forward passes of the networks on OpenCV's dnn, on inputs prepared as the detection
// prepares them.
void Forward(benchmark::State& state, const char* file, const cv::Mat& input) {
    auto net = DnnNetwork::Load(ModelDir / file);
    if (!net) {
        state.SkipWithError(net.error().c_str());
        return;
    }
    Time(state, [&] { benchmark::DoNotOptimize((*net)->Forward(input)); });
}

void BM_FaceDetectorForward(benchmark::State& state) {
    cv::Mat small;
    cv::resize(Frames().empty() ? cv::Mat(352, 288, CV_8UC3, cv::Scalar::all(90)) : Frames()[0], small, {160, 120});
    Forward(state, FaceModelManager::FaceDetectorFile,
            cv::dnn::blobFromImage(small, 1.0 / 128, small.size(), cv::Scalar::all(127)));
}

cv::Mat LandmarkBenchInput() {
    return FaceModelManager::LandmarkInput(cv::Mat(120, 120, CV_8UC3, cv::Scalar::all(120)));
}

// The app's landmark forward (XNNPACK), and OpenCV's on the same file, which it falls back to.
void BM_LandmarkForward(benchmark::State& state) {
    auto net = LandmarkNetwork::Load(ModelDir / FaceModelManager::LandmarkFile, FaceModelManager::FaceLandmarkNetSize);
    if (!net) {
        state.SkipWithError(net.error().c_str());
        return;
    }
    const cv::Mat input = LandmarkBenchInput();
    cv::Mat out;
    Time(state, [&] { benchmark::DoNotOptimize((*net)->Forward(input, out)); });
}

void BM_LandmarkForwardOpenCv(benchmark::State& state) {
    Forward(state, FaceModelManager::LandmarkFile, LandmarkBenchInput());
}

// The three networks' load as the camera's first start does it (XNNPACK's set-up and weight
// packing included).
void BM_ModelsLoad(benchmark::State& state) {
    Time(state, [] {
        FaceModelManager models;
        benchmark::DoNotOptimize(models.Init(FaceModelManager::ModelFiles::In(ModelDir)).ok());
    });
}

void BM_ActivityForward(benchmark::State& state) {
    DnnActivityDetector layout(
        [](const cv::Mat&) -> platform::Result<std::vector<cv::Mat>> { return std::vector<cv::Mat>{}; }, {});
    const std::vector<cv::Mat> clip(16, cv::Mat(112, 112, CV_8UC3, cv::Scalar::all(100)));
    Forward(state, FaceModelManager::ActivityFile, layout.BuildInput(clip).clone());
}

BENCHMARK(BM_FaceDetectorForward)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandmarkForward)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandmarkForwardOpenCv)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelsLoad)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActivityForward)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceSearchStep)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeedFlows)->Arg(0)->Arg(1)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainThreadStep)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionWorkerStep)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MotionWorkerStepRulesOnly)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
