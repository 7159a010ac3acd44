#pragma once

#include <memory>

#include "detection/FaceModelsAhead.h"
#include "detection/VideoCameraManager.h"
#include "game/SessionCamera.h"
#include "platform/camera/CameraRegistry.h"

namespace game {

// The live camera behind a session: the shipped networks, the camera manager on the first front
// camera of the platform's registry, and the detection facade.
class VideoSessionCamera final : public SessionCamera {
public:
    // `screenSize` is the screen the picture is laid out on, in pixels; the camera is the first
    // front camera of `registry`. The networks start loading on a worker here, long before the
    // first preview needs them; a preview that starts before they are in shows its picture and
    // recognises nothing until they are. A network that cannot be loaded is logged: the picture
    // still shows, and nothing is recognised.
    explicit VideoSessionCamera(
        cv::Size screenSize, platform::camera::CameraRegistry& registry = platform::camera::CameraRegistry::Shared());
    ~VideoSessionCamera() override;

    void Init(BrushDetection::StrokeSink* sink) override { videoCameraManager_->Init(sink); }
    void SetPermissions(BrushDetection::PermissionHost* permissions) override { permissions_ = permissions; }
    void StartPreview(bool isCostumePreview, std::function<void()> onComplete,
                      BrushDetection::CameraFailureAction onFailed) override {
        videoCameraManager_->StartPreview(true, isCostumePreview, std::move(onComplete), permissions_,
                                          std::move(onFailed));
    }
    void StopPreview(const std::function<void()>& onStopped) override { videoCameraManager_->StopPreview(onStopped); }
    void GameOver() override { videoCameraManager_->GameOver(); }
    void Update(float deltaTime) override { videoCameraManager_->Update(deltaTime); }
    void FixedUpdate(float fixedDeltaTime) override { cameraManager_->FixedUpdate(fixedDeltaTime); }
    void OnApplicationFocus(bool focused) override { cameraManager_->OnApplicationFocus(focused); }

    bool IsRunning() const override { return videoCameraManager_->IsRunning(); }
    // True while the networks are still on their way.
    bool HasNetworks() const override { return models_.GetState() != BrushDetection::FaceModelsAhead::State::Failed; }
    bool IsFaceTracking() const override { return videoCameraManager_->IsFaceTracking(); }
    float GetFaceSize() const override { return videoCameraManager_->GetFaceSize(); }
    float GetBrushSpeed() override { return videoCameraManager_->GetBrushSpeed(); }
    void CapturePhoto(const std::function<void(BrushDetection::Photo)>& callback) override {
        videoCameraManager_->CapturePhoto(callback);
    }
    void CaptureCandidatePhoto() override { videoCameraManager_->CaptureCandidatePhoto(); }
    std::vector<BrushDetection::Photo> GetPhotoList() override { return videoCameraManager_->GetPhotoList(); }
    const cv::Mat& DisplayImage() const override { return cameraManager_->DisplayImage(); }
    uint64_t PictureCount() const override { return cameraManager_->PictureCount(); }
    void OnPicture(BrushDetection::CameraManager::PictureAction action) override {
        cameraManager_->SetPictureAction(std::move(action));
    }
    std::shared_ptr<BrushDetection::ARConfig> GetARConfig() const override { return cameraManager_->GetARConfig(); }
    bool IsCostumeActive() const override { return cameraManager_->IsCostumeActive(); }
    void SetARLayerSource(BrushDetection::CameraManager::ARLayerSource source) override {
        cameraManager_->SetARLayerSource(std::move(source));
    }

private:
    BrushDetection::FaceModelsAhead models_;
    std::unique_ptr<BrushDetection::CameraManager> cameraManager_;
    std::unique_ptr<BrushDetection::VideoCameraManager> videoCameraManager_;
    BrushDetection::PermissionHost* permissions_ = nullptr;
};

}  // namespace game
