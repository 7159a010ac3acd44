#include "detection/VideoCameraManager.h"

namespace BrushDetection {

void VideoCameraManager::StartPreview(bool isCamera, bool isCostumePreview, std::function<void()> onComplete, PermissionHost* permissions,
                                      CameraFailureAction onFailed) {
    _isCamera = isCamera;
    if (!isCamera) {
        if (onComplete) onComplete();
        return;
    }
    _onComplete = std::move(onComplete);
    cameraManager.WaitCameraActive([this] { _settle = StartSettleSeconds; }, isCostumePreview, permissions,
                                   [this, onFailed = std::move(onFailed)](const CameraFailure& failure) {
                                       _settle = -1;
                                       _onComplete = nullptr;
                                       if (onFailed) onFailed(failure);
                                   });
}

void VideoCameraManager::StopPreview(const std::function<void()>& onStopped) {
    _settle = -1;
    _onComplete = nullptr;
    // Before the camera is configured the stop only cancels a pending start; its callback is
    // for stops of a running camera.
    cameraManager.StopCamera(cameraManager.IsConfigured() ? onStopped : std::function<void()>{});
}

void VideoCameraManager::Update(float deltaTime) {
    cameraManager.Update(deltaTime);
    if (_settle < 0) return;
    _settle -= deltaTime;
    if (_settle > 0) return;
    _settle = -1;
    cameraManager.GetBrush().Init();
    auto done = std::move(_onComplete);
    _onComplete = nullptr;
    if (done) done();
}

}  // namespace BrushDetection
