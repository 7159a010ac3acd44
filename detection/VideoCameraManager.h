#pragma once

#include <functional>
#include <vector>

#include "detection/CameraManager.h"

namespace BrushDetection {

// The one object through which the brushing game reaches the camera and the detection.
class VideoCameraManager {
public:
    static constexpr float StartSettleSeconds = 0.3f;

    explicit VideoCameraManager(CameraManager& cameraManager) : cameraManager(cameraManager) {}

    void Init(StrokeSink* gameController) { cameraManager.Init(gameController); }
    // `permissions` may be null where the platform grants the camera without asking.
    // `onFailed` runs instead of `onComplete` when there is no camera or it cannot be opened,
    // and later when the running camera fails.
    void StartPreview(bool isCamera, bool isCostumePreview, std::function<void()> onComplete,
                      PermissionHost* permissions = nullptr, CameraFailureAction onFailed = {});
    void StopPreview(const std::function<void()>& onStopped = {});
    void GameOver() { cameraManager.SetGameOver(); }
    // Once per rendered frame: the camera manager's frame step and the settle wait.
    void Update(float deltaTime);

    bool IsRunning() const { return _isCamera ? cameraManager.IsRunning() : true; }
    bool IsFaceTracking() const { return cameraManager.IsFaceTracking(); }
    float GetFaceSize() const { return _isCamera ? cameraManager.GetFaceSize() : 0.0f; }
    float GetBrushSpeed() { return _isCamera ? cameraManager.GetBrushSpeed() : 0.0f; }
    void CapturePhoto(const std::function<void(Photo)>& callback) {
        if (_isCamera) cameraManager.CapturePhoto(callback);
    }
    void CaptureCandidatePhoto() {
        if (_isCamera) cameraManager.CaptureCandidatePhoto();
    }
    std::vector<Photo> GetPhotoList() { return cameraManager.GetPhotoList(); }

    CameraManager& cameraManager;

private:
    bool _isCamera = false;
    float settle_ = -1;
    std::function<void()> onComplete_;
};

}  // namespace BrushDetection
