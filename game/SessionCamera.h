#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "detection/CameraManager.h"
#include "detection/StrokeSink.h"

namespace game {

// The camera and the detection as a brushing session sees them. The app's one is the live
// camera behind BrushDetection::VideoCameraManager (game/VideoSessionCamera.h); simulations and
// tests give a scripted one.
class SessionCamera {
public:
    virtual ~SessionCamera() = default;

    // Recognised strokes go to `sink`.
    virtual void Init(BrushDetection::StrokeSink* sink) = 0;
    // The dialogs of the camera-permission flow at the next start; null where none is asked.
    virtual void SetPermissions(BrushDetection::PermissionHost* /*permissions*/) {}
    // Starts the camera (or only the detection's analysis of a running one); `onComplete` runs
    // once it is configured. `onFailed` runs instead when there is no camera or it cannot be
    // opened, and later if the running camera fails, until the next stop.
    virtual void StartPreview(bool isCostumePreview, std::function<void()> onComplete,
                              BrushDetection::CameraFailureAction onFailed) = 0;
    virtual void StopPreview(const std::function<void()>& onStopped) = 0;
    // End of play: analysis stops and the costume overlay hides.
    virtual void GameOver() = 0;
    // Once per rendered frame, and once per fixed step (the stroke step).
    virtual void Update(float deltaTime) = 0;
    virtual void FixedUpdate(float fixedDeltaTime) = 0;
    virtual void OnApplicationFocus(bool /*focused*/) {}

    virtual bool IsRunning() const = 0;
    // False once the networks the recognition needs turned out missing or damaged (asked once
    // the preview has started); true while they are still loading.
    virtual bool HasNetworks() const { return true; }
    virtual bool IsFaceTracking() const = 0;
    // Face width as a share of the frame width (0 to 1).
    virtual float GetFaceSize() const = 0;
    virtual float GetBrushSpeed() = 0;
    virtual void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) = 0;
    virtual void CaptureCandidatePhoto() = 0;
    virtual std::vector<BrushDetection::Photo> GetPhotoList() = 0;
    // The upright camera picture (RGBA) to show behind the game; empty while there is none.
    virtual const cv::Mat& DisplayImage() const = 0;
    // How many pictures DisplayImage has held: one more with each new camera frame, so that the
    // screen takes the picture up only when it changed.
    virtual uint64_t PictureCount() const = 0;
    // Calls `action` with each new picture as soon as it is made, ahead of the detection's own
    // step on the main thread; cameras without such a step need not.
    virtual void OnPicture(BrushDetection::CameraManager::PictureAction /*action*/) {}
    // The head pose the costume follows; null until the camera has started.
    virtual std::shared_ptr<BrushDetection::ARConfig> GetARConfig() const { return nullptr; }
    // The costume shows while a face is found.
    virtual bool IsCostumeActive() const { return false; }
    // Where photos take the costume layer from (an RGBA picture over the frame).
    virtual void SetARLayerSource(BrushDetection::CameraManager::ARLayerSource /*source*/) {}
};

}  // namespace game
