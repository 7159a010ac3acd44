/*
 * Starts and stops the camera preview and reports completion only after a settle time. Camera
 * activation starts the countdown in settle_, and Update runs it down, initialises the brush and
 * calls the callback; a negative settle_ means no countdown is running. Without a camera,
 * completion is reported at once.
 */
#include "detection/VideoCameraManager.h"

namespace BrushDetection {

void VideoCameraManager::StartPreview(bool isCamera, bool isCostumePreview, std::function<void()> onComplete,
                                      PermissionHost* permissions, CameraFailureAction onFailed) {
    _isCamera = isCamera;
    if (!isCamera) {
        if (onComplete) onComplete();
        return;
    }
    onComplete_ = std::move(onComplete);
    // The callbacks hold this, so the object must stay in place while a start is pending.
    cameraManager.WaitCameraActive([this] { settle_ = StartSettleSeconds; }, isCostumePreview, permissions,
                                   [this, onFailed = std::move(onFailed)](const CameraFailure& failure) {
                                       settle_ = -1;
                                       onComplete_ = nullptr;
                                       if (onFailed) onFailed(failure);
                                   });
}

void VideoCameraManager::StopPreview(const std::function<void()>& onStopped) {
    settle_ = -1;
    onComplete_ = nullptr;
    // Before the camera is configured the stop only cancels a pending start; its callback is
    // for stops of a running camera.
    cameraManager.StopCamera(cameraManager.IsConfigured() ? onStopped : std::function<void()>{});
}

void VideoCameraManager::Update(float deltaTime) {
    cameraManager.Update(deltaTime);
    if (settle_ < 0) return;
    settle_ -= deltaTime;
    if (settle_ > 0) return;
    settle_ = -1;
    cameraManager.GetBrush().Init();
    // Taken out and cleared before the call, so a callback that starts a new preview does not have
    // its own completion wiped.
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
}

}  // namespace BrushDetection
