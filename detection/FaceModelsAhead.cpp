/*
 * Loads the networks on a pool thread and publishes them through a slot that the owner holds
 * strongly and the queued work only weakly. Load starts the worker, the worker stores the finished
 * manager in the slot, and a main-thread task then sets the state and the ready pointer. Until
 * that pointer is set, the recognition calls return empty results.
 */
#include "detection/FaceModelsAhead.h"

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/base/ThreadPool.h"

namespace BrushDetection {

FaceModelsAhead::FaceModelsAhead() : slot_(std::make_shared<Slot>()) {}

FaceModelsAhead::~FaceModelsAhead() = default;

void FaceModelsAhead::Load(FaceModelManager::ModelFiles files) {
    // The state is a plain field, so it is tested and changed on the main thread only.
    if (slot_->state != State::NotStarted) return;
    slot_->state = State::Loading;
    platform::ThreadPool::Shared().Submit([files = std::move(files), weak = std::weak_ptr<Slot>(slot_)] {
        if (weak.expired()) return;
        auto models = std::make_unique<FaceModelManager>();
        const platform::Status loaded = models->Init(files);
        // A failed load is still handed over: the networks that did load stay usable, though the
        // state becomes Failed.
        if (!loaded.ok()) platform::Log::Error("brush detection runs without its networks: " + loaded.error());
        // The networks wait in the slot, not in the queue: an owner gone before the hand-over
        // takes them with it, and nothing of them is left in the queue at exit.
        const std::shared_ptr<Slot> slot = weak.lock();
        // Returning here destroys the manager, since nobody is left to use it.
        if (!slot) return;
        slot->owned = std::move(models);
        platform::MainThread::Post([weak] {
            const std::shared_ptr<Slot> slot = weak.lock();
            if (!slot) return;
            slot->state = slot->owned->IsConfigured() ? State::Loaded : State::Failed;
            // The release store pairs with the acquire load in Ready, so a thread that sees the
            // pointer also sees the finished networks behind it.
            slot->ready.store(slot->owned.get(), std::memory_order_release);
        });
    });
}

FaceModelsAhead::State FaceModelsAhead::GetState() const { return slot_->state; }

// A published manager may still lack a network, so the pointer alone is not enough.
bool FaceModelsAhead::IsConfigured() const {
    const FaceModelManager* models = Ready();
    return models != nullptr && models->IsConfigured();
}

std::vector<cv::Rect> FaceModelsAhead::DetectFace(const cv::Mat& rgbFrame) {
    FaceModelManager* models = Ready();
    return models != nullptr ? models->DetectFace(rgbFrame) : std::vector<cv::Rect>{};
}

std::vector<cv::Point2f> FaceModelsAhead::CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) {
    FaceModelManager* models = Ready();
    return models != nullptr ? models->CreateRawLandmarks(rgbFrame, face) : std::vector<cv::Point2f>{};
}

DnnActivityDetector* FaceModelsAhead::ActivityDetector() {
    FaceModelManager* models = Ready();
    return models != nullptr ? models->ActivityDetector() : nullptr;
}

}  // namespace BrushDetection
