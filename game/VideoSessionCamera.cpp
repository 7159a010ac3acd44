#include "game/VideoSessionCamera.h"

#include "platform/assets/AssetStore.h"
#include "platform/base/ThreadPool.h"

namespace game {

namespace {

// The networks are shipped at the pack's root under their own names.
BrushDetection::FaceModelManager::ModelFiles ShippedModels() {
    const auto& store = platform::assets::AssetStore::Shared();
    auto path = [&store](const char* key) {
        auto resolved = store.ResolvePath(key);
        return resolved.ok() ? resolved.value() : std::filesystem::path(key);
    };
    using Models = BrushDetection::FaceModelManager;
    return {path(Models::FaceDetectorFile), path(Models::LandmarkFile), path(Models::ActivityFile)};
}

}  // namespace

VideoSessionCamera::VideoSessionCamera(cv::Size screenSize, platform::camera::CameraRegistry& registry) {
    cameraManager_ = std::make_unique<BrushDetection::CameraManager>(models_, registry, screenSize);
    videoCameraManager_ = std::make_unique<BrushDetection::VideoCameraManager>(*cameraManager_);
    models_.Load(ShippedModels());
}

VideoSessionCamera::~VideoSessionCamera() {
    videoCameraManager_.reset();
    cameraManager_.reset();
    // A detection step still running on a worker finishes on its own, but it reads the networks
    // held here: they may go only once it has.
    platform::ThreadPool::Shared().WaitIdle();
}

}  // namespace game
