#include "detection/BrushProcessDispatcher.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "detection/BrushUtil.h"
#include "detection/DnnActivityDetector.h"
#include "detection/MotionRules.h"
#include "platform/base/Log.h"
#include "platform/base/SideBySide.h"
#include "platform/base/ThreadPool.h"

namespace BrushDetection {

struct BrushProcessDispatcher::Core {
    Core(std::shared_ptr<ARConfig> config, FaceModels& m)
        : arConfig(std::move(config)), models(m), faceDetector(*arConfig, m) {}

    std::shared_ptr<ARConfig> arConfig;
    FaceModels& models;
    Executor executor;
    std::function<void(bool)> updateBrushAction;
    std::function<void(bool)> faceDetectAction;

    BusyGuard matSemaphore;
    BusyGuard brushSemaphore;
    int resetMatSemaphoreCounter = 0;
    int resetBrushSemaphoreCounter = 0;

    FaceDetector faceDetector;

    // Serialises motion workers (a late one and its successor): the flow analysers and the clip.
    std::mutex workerMutex;
    HandDetector handDetector;
    HandDetector headFlowDetector;
    MouthDetector mouthDetector;
    uint64_t workerAnalyserGeneration = 0;
    // The face generation the clip being collected began in, and the generation whose own clip
    // (all its frames from that face) gave the activity detector's current rank; 0 for none.
    uint64_t clipGeneration = 0;
    uint64_t cleanClipVerdictGeneration = 0;
    int ignoreCounter = 0;
    int passCounter = 0;

    // Main thread only. The three speed flows are stepped at once, each detector on a thread of
    // its own, and the main thread's step waits for them: a third of their time in its frame.
    BrushSpeedDetector headSpeedDetector;
    BrushSpeedDetector mouthSpeedDetector;
    BrushSpeedDetector handSpeedDetector;
    platform::SideBySide speedFlows{2};
    uint64_t speedAnalyserGeneration = 0;
    std::array<float, 3> angleBuffer{0, 0, 0};

    // Guards the smoothers, shared by the worker, the main thread and resets from any thread.
    mutable std::mutex stateMutex;
    ValueSmoother brushMotionActivitySmoother{0.5f, 20};
    ValueSmoother brushSpeedSmoother{0.5f, 20};
    ValueSmoother handHeadRatioSmoother{0.5f, 6};

    std::atomic<uint64_t> generation{1};
    std::atomic<bool> disposed{false};
    // Tasks inside Run: disposal waits for them, because they read the networks, which the
    // dispatcher's owner frees right after it.
    std::mutex runningMutex;
    std::condition_variable runningDone;
    int running = 0;
    std::atomic<bool> isMotionDetected{false};
    std::atomic<bool> isActivityDetected{false};
    std::atomic<bool> isBrushMotionActivityDetected{false};
    std::atomic<bool> isForceActivityInference{false};
    std::atomic<float> skipInferenceDuration{0};

    void FaceReset();
    void Run(BusyGuard& guard, BusyGuard::Ticket ticket, const char* what, std::function<void()> task);
    void MotionWorker(uint64_t gen, BusyGuard::Ticket ticket, float d, const Crops& crops, const cv::Mat& clip);
    void ProcessBrushingMotion(uint64_t gen, float d, const Crops& crops);
    bool DetectBrushMoveWhenDnnActive(const Crops& crops);
};

void BrushProcessDispatcher::Core::FaceReset() {
    std::lock_guard lock(stateMutex);
    // The analysers belong to the threads that step them; they see the new generation and
    // reset themselves before their next step.
    generation.fetch_add(1);
    isMotionDetected = false;
    isActivityDetected = false;
    isBrushMotionActivityDetected = false;
    brushSpeedSmoother.Clear();
    handHeadRatioSmoother.Clear();
}

void BrushProcessDispatcher::Core::Run(BusyGuard& guard, BusyGuard::Ticket ticket, const char* what,
                                       std::function<void()> task) {
    {
        std::lock_guard lock(runningMutex);
        if (disposed) {
            guard.Release(ticket);
            return;
        }
        ++running;
    }
    struct Finished {
        Core& core;
        ~Finished() {
            std::lock_guard lock(core.runningMutex);
            if (--core.running == 0) core.runningDone.notify_all();
        }
    } finished{*this};
    try {
        task();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("detection ") + what + " failed: " + e.what());
        guard.Release(ticket);
    } catch (...) {
        platform::Log::Error(std::string("detection ") + what + " failed");
        guard.Release(ticket);
    }
}

BrushProcessDispatcher::BrushProcessDispatcher(std::shared_ptr<ARConfig> config, FaceModels& models,
                                               std::function<void(bool)> faceDetectAction,
                                               std::function<void(bool)> updateBrushAction, Executor executor)
    : core_(std::make_shared<Core>(std::move(config), models)) {
    core_->executor = executor ? std::move(executor) : Executor([](std::function<void()> task) {
        platform::ThreadPool::Shared().Submit(std::move(task));
    });
    core_->updateBrushAction = std::move(updateBrushAction);
    core_->faceDetectAction = std::move(faceDetectAction);
    std::weak_ptr<Core> weak = core_;
    // Face events of a disposed dispatcher (a late search) reach nobody.
    core_->faceDetector.FaceDetectAction = [weak](bool found) {
        auto core = weak.lock();
        if (core && !core->disposed && core->faceDetectAction) core->faceDetectAction(found);
    };
    core_->faceDetector.ResetAction = [weak] {
        if (auto core = weak.lock()) core->FaceReset();
    };
    // A camera start begins a new clip: the frames left from the last camera (another session,
    // perhaps another face) would be scored with this one's.
    if (auto* activity = models.ActivityDetector()) {
        activity->ClearClip();
        activity->SetBrushRank(DnnActivityDetector::WorstRank);
    }
}

BrushProcessDispatcher::~BrushProcessDispatcher() { Dispose(); }

void BrushProcessDispatcher::Dispose() {
    // Queued tasks keep the core alive but do nothing once disposed; running ones are waited for,
    // so none is left inside a network when its owner frees it.
    if (!core_) return;
    std::unique_lock lock(core_->runningMutex);
    core_->disposed = true;
    core_->runningDone.wait(lock, [this] { return core_->running == 0; });
}

void BrushProcessDispatcher::Reset() {
    Core& c = *core_;
    c.faceDetector.ResetWithPose();
    {
        std::lock_guard lock(c.stateMutex);
        c.generation.fetch_add(1);
        c.isMotionDetected = false;
        c.isActivityDetected = false;
        c.isBrushMotionActivityDetected = false;
        c.brushSpeedSmoother.Clear();
        c.handHeadRatioSmoother.Clear();
    }
    if (auto* activity = c.models.ActivityDetector()) activity->SetBrushRank(DnnActivityDetector::WorstRank);
}

namespace {

// Rectangle `rect` of the frame padded with zeros (`origin`: where the frame's top-left corner
// lies in the padded image, `padded`: its size), cut to the padded image as a view into it would
// be; empty when nothing of it is left. The result is a copy of that rectangle alone, black where
// it lies outside the frame, so the whole padded frame is never built.
cv::Mat PaddedCut(const cv::Mat& frame, cv::Point origin, cv::Size padded, cv::Rect rect) {
    rect = BrushUtil::RoundRectToSize(padded, rect);
    if (rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > padded.width ||
        rect.y + rect.height > padded.height)
        return {};
    rect -= origin;
    cv::Mat out(rect.size(), frame.type(), cv::Scalar::all(0));
    const cv::Rect inside = rect & cv::Rect(0, 0, frame.cols, frame.rows);
    if (!inside.empty()) frame(inside).copyTo(out(inside - rect.tl()));
    return out;
}

}  // namespace

BrushProcessDispatcher::Crops BrushProcessDispatcher::CutCrops(const cv::Mat& frame, const cv::Rect& r) {
    const int W = frame.cols, H = frame.rows;
    const int right = std::max(0, r.x + r.width - W);
    // Hand and mouth come from the frame padded on the right and at the bottom; each crop is its
    // own copy, which the worker may keep.
    const cv::Size padded(W + right, H + std::max(0, r.y + r.height - H));
    Crops crops;
    crops.hand = PaddedCut(frame, {0, 0}, padded, r);
    crops.mouth = PaddedCut(frame, {0, 0}, padded,
                            cv::Rect(static_cast<int>(r.x + 0.25 * r.width), r.y, static_cast<int>(0.5 * r.width),
                                     static_cast<int>(0.6 * r.height)));
    // The head from the frame padded on top by s as well: in that image the head crop (y - s in
    // frame coordinates) starts at row y.
    const int s = static_cast<int>(1.5 * r.height) + 1;
    const cv::Size headPadded(W + right, s + H + std::max(0, r.y + r.height - s - H));
    crops.head = PaddedCut(frame, {0, s}, headPadded, r);
    return crops;
}

cv::Mat BrushProcessDispatcher::CutClipCrop(const cv::Mat& frame, const cv::Rect& r) {
    const int W = frame.cols, H = frame.rows;
    const int x = r.x, y = r.y, w = r.width, h = r.height;
    const int left = std::max(w / 2 - x, 0), right = std::max(w + w / 2 + x - W, 0);
    const int top = std::max(h / 2 - y, 0), bottom = std::max(h + h / 2 + y - H, 0);
    const cv::Rect clip(std::max(x - w / 2, 0),
                        static_cast<int>(std::max(static_cast<float>(top + y) - static_cast<float>(h) / 1.5f, 0.0f)),
                        2 * w, static_cast<int>(2.5 * h));
    return PaddedCut(frame, {left, top}, cv::Size(W + left + right, H + top + bottom), clip);
}

void BrushProcessDispatcher::Dispatch(const cv::Mat& rgbFrame, float deltaTime) {
    Core& c = *core_;
    if (c.disposed || rgbFrame.empty()) return;
    // Guard check: a worker that overruns 15 dispatched frames is cut loose.
    auto check = [](BusyGuard& guard, int& counter, int limit) {
        if (guard.IsBusy()) {
            if (++counter >= limit) {
                counter = 0;
                guard.ForceRelease();
            }
        } else {
            counter = 0;
        }
    };
    check(c.matSemaphore, c.resetMatSemaphoreCounter, ResetSemaphoreCount);
    check(c.brushSemaphore, c.resetBrushSemaphoreCounter, ResetBrushSemaphoreCount);

    const BusyGuard::Ticket matTicket = c.matSemaphore.TryTake();
    if (matTicket == 0) return;

    if (!c.faceDetector.IsFaceTracking()) {
        std::shared_ptr<Core> core = core_;
        cv::Mat frame = rgbFrame.clone();
        c.executor([core, frame, matTicket] {
            core->Run(core->matSemaphore, matTicket, "face search", [&] {
                if (!core->disposed) core->faceDetector.Detect(frame);
                core->matSemaphore.Release(matTicket);
            });
        });
        return;
    }

    const cv::Rect r = c.faceDetector.FaceTracking(rgbFrame);
    const cv::Vec3f angles = PoseMath::Signed(PoseMath::EulerDegrees(c.arConfig->ARLocalRotation()));
    float d2 = 0;
    for (int i = 0; i < 3; ++i) d2 += (angles[i] - c.angleBuffer[i]) * (angles[i] - c.angleBuffer[i]);
    const float d = std::sqrt(d2);
    c.angleBuffer = {angles[0], angles[1], angles[2]};
    c.matSemaphore.Release(matTicket);

    if (r.width == 0 || r.height == 0 || r.x < 1 || r.y < 1) return;
    const Crops crops = CutCrops(rgbFrame, r);

    // Activity step.
    // One atomic addition: a worker may set the time back to 0 meanwhile.
    const float sinceInference = c.skipInferenceDuration.fetch_add(deltaTime) + deltaTime;
    const BusyGuard::Ticket brushTicket = c.brushSemaphore.TryTake();
    if (brushTicket != 0) {
        if (sinceInference >= SkipInferenceDurationThreshold) c.isForceActivityInference = true;
        std::shared_ptr<Core> core = core_;
        const uint64_t gen = c.generation.load();
        const cv::Mat clip = CutClipCrop(rgbFrame, r);
        c.executor([core, gen, brushTicket, d, crops, clip] {
            core->Run(core->brushSemaphore, brushTicket, "motion step",
                      [&] { core->MotionWorker(gen, brushTicket, d, crops, clip); });
        });
    }
    if (c.updateBrushAction && !c.disposed) c.updateBrushAction(c.isBrushMotionActivityDetected || c.isMotionDetected);

    // Activity-mode fusion.
    if (c.isActivityDetected) {
        const bool s = c.DetectBrushMoveWhenDnnActive(crops);
        const float mouth = c.mouthSpeedDetector.DistanceAverage(), hand = c.handSpeedDetector.DistanceAverage();
        // A still mouth gives no ratio: it adds neither kind of sample.
        const float u = mouth > 0 ? (c.headSpeedDetector.DistanceAverage() + hand) / mouth : NAN;
        std::lock_guard lock(c.stateMutex);
        // A mouth that moves far more than head and hand is brushing evidence only while the hand
        // moves too: alone it is a talking mouth.
        if (u <= 0.5f && hand >= MotionRules::MinMouthLedHandSpeed)
            for (int i = 0; i < 3; ++i) c.brushMotionActivitySmoother.Add(1);
        else if (u >= 2.4f)
            for (int i = 0; i < 5; ++i) c.brushMotionActivitySmoother.Add(0);
        c.brushMotionActivitySmoother.Add(s ? 1.0f : 0.0f);
    } else {
        std::lock_guard lock(c.stateMutex);
        c.brushMotionActivitySmoother.Add(0);
    }
    std::lock_guard lock(c.stateMutex);
    c.isBrushMotionActivityDetected = c.brushMotionActivitySmoother.CurrentValue() >= 0.9f;
}

bool BrushProcessDispatcher::Core::DetectBrushMoveWhenDnnActive(const Crops& crops) {
    const uint64_t gen = generation.load();
    if (speedAnalyserGeneration != gen) {
        headSpeedDetector.Reset();
        mouthSpeedDetector.Reset();
        handSpeedDetector.Reset();
        speedAnalyserGeneration = gen;
    }
    const std::function<void()> flows[] = {
        [&] { headSpeedDetector.Detect(crops.head, false); },
        [&] { handSpeedDetector.Detect(crops.hand, false); },
        [&] { mouthSpeedDetector.Detect(crops.mouth, false); },
    };
    speedFlows.Run(flows);
    const float H = headSpeedDetector.DistanceAverage(), A = handSpeedDetector.DistanceAverage(),
                M = mouthSpeedDetector.DistanceAverage();
    {
        std::lock_guard lock(stateMutex);
        handHeadRatioSmoother.Add(MotionRules::HandHeadRatioSample(A, H, 0.2f));
    }
    return MotionRules::IsBrushMoveWhenDnnActive(H, A, M);
}

void BrushProcessDispatcher::Core::MotionWorker(uint64_t gen, BusyGuard::Ticket ticket, float d, const Crops& crops,
                                                const cv::Mat& clip) {
    if (disposed) {
        brushSemaphore.Release(ticket);
        return;
    }
    // A worker started after a forced release waits for the late one: both would step the same
    // analysers and feed the same clip.
    std::lock_guard workerLock(workerMutex);
    if (!isBrushMotionActivityDetected) ProcessBrushingMotion(gen, d, crops);
    DnnActivityDetector* activity = models.ActivityDetector();
    if (activity && !activity->IsBusy() && !isMotionDetected) {
        if (skipInferenceDuration >= SkipInferenceDurationThreshold) isForceActivityInference = true;
        if (!isActivityDetected || isForceActivityInference) {
            if (activity->IsNeedMoreFrame()) {
                if (activity->ClipLength() == 0) clipGeneration = gen;
                // An empty clip crop keeps the guard: the guard check frees it after 15 frames.
                if (!activity->AddFrame(clip)) return;
            } else {
                activity->DetectIsBrushing();
                cleanClipVerdictGeneration = clipGeneration == gen ? gen : 0;
                isForceActivityInference = false;
                skipInferenceDuration = 0;
            }
        }
        if (generation.load() == gen) isActivityDetected = activity->BrushRank() <= ValidBrushRank;
    }
    brushSemaphore.Release(ticket);
}

void BrushProcessDispatcher::Core::ProcessBrushingMotion(uint64_t gen, float d, const Crops& crops) {
    if (workerAnalyserGeneration != gen) {
        // A face reset happened since these analysers last ran (the head-flow one is kept).
        handDetector.Reset();
        mouthDetector.Reset();
        workerAnalyserGeneration = gen;
    }
    bool skip = false;
    if (d > 1) {
        skip = passCounter == 0;
        passCounter = std::max(0, passCounter - 1);
    }
    const bool flowSkip = skip || !mouthDetector.IsBrushing();
    headFlowDetector.Detect(crops.head, flowSkip);
    handDetector.Detect(crops.hand, flowSkip);
    mouthDetector.Detect(crops.mouth, skip);
    const float a = handDetector.DistanceAverage(), h = headFlowDetector.DistanceAverage(),
                m = mouthDetector.DistanceAverage();

    std::lock_guard lock(stateMutex);
    // A result computed before a reset belongs to a face that is gone.
    if (generation.load() != gen) return;
    handHeadRatioSmoother.Add(MotionRules::HandHeadRatioSample(a, h, 0.2f));
    const float r = handHeadRatioSmoother.CurrentValue();
    // A face whose own last clip the activity measure saw without fast motion beside the mouth (a
    // talking or still face) does not turn the verdict on; until such a clip the motion rules
    // decide alone. A clip begun before the face was found may hold another face's frames.
    const DnnActivityDetector* activity = models.ActivityDetector();
    const bool activitySaysNo = activity && cleanClipVerdictGeneration == gen && activity->BrushRank() > ValidBrushRank;
    if (MotionRules::IsValidBrushingMotion(a, h, m, r) && mouthDetector.IsBrushing() &&
        (isMotionDetected || !activitySaysNo)) {
        if (!isMotionDetected) {
            isMotionDetected = true;
            ignoreCounter = 0;
            passCounter = 0;
        }
        ignoreCounter = 0;
        if (d < 1) passCounter = std::min(PassFrame, passCounter + 1);
    } else if (isMotionDetected) {
        if (++ignoreCounter > IgnoreFrame) {
            isMotionDetected = false;
            ignoreCounter = 0;
        }
    } else {
        ignoreCounter = 0;
    }
}

float BrushProcessDispatcher::GetBrushSpeed() {
    Core& c = *core_;
    float hand, mouth;
    if (c.isBrushMotionActivityDetected) {
        hand = c.handSpeedDetector.DistanceAverage();
        mouth = c.mouthSpeedDetector.DistanceAverage();
    } else {
        hand = c.handDetector.DistanceAverage();
        mouth = c.mouthDetector.DistanceAverage();
    }
    std::lock_guard lock(c.stateMutex);
    c.brushSpeedSmoother.Add(0.3f * hand + 0.7f * mouth);
    return c.brushSpeedSmoother.GetAverage();
}

bool BrushProcessDispatcher::IsFaceTracking() const { return core_->faceDetector.IsFaceTracking(); }
float BrushProcessDispatcher::GetFaceSize() const { return core_->faceDetector.GetFaceSize(); }
cv::Rect BrushProcessDispatcher::FaceRect() const { return core_->faceDetector.FaceRect(); }
bool BrushProcessDispatcher::IsMotionDetected() const { return core_->isMotionDetected; }
bool BrushProcessDispatcher::IsActivityDetected() const { return core_->isActivityDetected; }
bool BrushProcessDispatcher::IsBrushMotionActivityDetected() const { return core_->isBrushMotionActivityDetected; }
bool BrushProcessDispatcher::IsFrameGuardBusy() const { return core_->matSemaphore.IsBusy(); }
bool BrushProcessDispatcher::IsBrushGuardBusy() const { return core_->brushSemaphore.IsBusy(); }
float BrushProcessDispatcher::HandHeadRatio() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->handHeadRatioSmoother.CurrentValue();
}
float BrushProcessDispatcher::BrushMotionActivityValue() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->brushMotionActivitySmoother.CurrentValue();
}

}  // namespace BrushDetection
