#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "detection/ARConfig.h"
#include "detection/ARLayer.h"
#include "detection/Brush.h"
#include "detection/BrushProcessDispatcher.h"
#include "detection/CameraPermissionFlow.h"
#include "detection/FaceModels.h"
#include "detection/FixedSizeQueue.h"
#include "detection/StrokeSink.h"
#include "detection/WebCamDeviceManager.h"

namespace BrushDetection {

// Why a camera start, or a running camera, ended without the session's picture.
struct CameraFailure {
    enum class Kind {
        NO_CAMERA,    // the machine lists no front camera
        CANNOT_OPEN,  // the camera lists no usable size, will not open or fails before its first frame
        STOPPED,      // the running camera failed for good (unplugged, read errors)
    };
    Kind kind = Kind::NO_CAMERA;
    // The camera's name as the device lists it; empty without one.
    std::string deviceName;
};
using CameraFailureAction = std::function<void(const CameraFailure&)>;

// A finished picture: RGBA, shared and never changed once made, so a list may hold one photo
// several times without anyone freeing it twice.
using Photo = std::shared_ptr<const cv::Mat>;

// Owns the camera, the working images, the AR pose record, the dispatcher and the stroke timer:
// turns each new camera frame into the upright, mirrored portrait picture, shows it and hands it
// to the detection; fires strokes from the fixed step. Main thread only.
class CameraManager {
public:
    static constexpr platform::camera::Resolution Resolution{352, 288};
    static constexpr int CandidatePhotoQueueSize = 4;
    static constexpr int PhotoScale = 3;

    // The AR layer as it stands, at photo size (3 x the portrait frame); empty when there is
    // none. A candidate keeps what it returns until its photo is blended.
    using ARLayerSource = std::function<ARLayer()>;
    // Told of each new picture (DisplayImage, PictureCount) as soon as it is made, before the
    // detection's step on this thread: the screen starts preparing it meanwhile.
    using PictureAction = std::function<void(const cv::Mat& picture, uint64_t count)>;

    CameraManager(FaceModels& models, platform::camera::CameraRegistry& registry, cv::Size screenSize,
                  BrushProcessDispatcher::Executor executor = {});
    ~CameraManager();

    void Init(StrokeSink* gameController);
    void SetARLayerSource(ARLayerSource source) { arLayerSource_ = std::move(source); }
    void SetPictureAction(PictureAction action) { pictureAction_ = std::move(action); }

    void StartCamera();
    void StopCamera(const std::function<void()>& onStopped = {});
    // Permission flow (when a host is given), then the start; `action` runs once configured.
    // Without a camera there is nothing to allow: `onFailed` runs instead of the flow. It also
    // runs when the camera cannot be opened and when it fails later, until the next stop; it is
    // called from Update, never from inside this call.
    void WaitCameraActive(std::function<void()> action, bool isCostumePreview, PermissionHost* permissions,
                          CameraFailureAction onFailed = {});
    void OnApplicationFocus(bool focused);

    // Once per rendered frame: camera intake, dispatch and the waits.
    void Update(float deltaTime);
    // For tools and tests that play a recording without a frame loop: Update on the next camera
    // frame, waiting for it until the deadline. False when none came (the recording ended).
    bool UpdateWaitingForFrame(float deltaTime, std::chrono::steady_clock::time_point deadline);
    // The stroke step, once per fixed time step.
    void FixedUpdate(float fixedDeltaTime);

    bool IsRunning() const;
    bool IsFaceTracking() const;
    bool IsConfigured() const { return _isConfigured; }
    bool IsBrushing() const { return _isBrushing; }
    bool IsCostumeActive() const { return costumeActive_; }
    bool IsGameOver() const { return _isGameOver; }
    void SetGameOver();
    float GetFaceSize() const;
    float GetBrushSpeed();
    Brush& GetBrush() { return _brush; }
    BrushProcessDispatcher* Dispatcher() { return _dispatcher.get(); }
    const std::shared_ptr<ARConfig>& GetARConfig() const { return _arConfig; }
    // The working frame's size (landscape, as a phone's sensor gives it).
    platform::camera::Resolution UsingResolution() const { return _usingResolution; }
    // Whether the last frame came at another size and was cut and scaled to the working frame.
    bool NeedsResize() const { return _isNeedResizeMat; }
    // The portrait RGBA picture on screen.
    const cv::Mat& DisplayImage() const { return _texture; }
    // Pictures DisplayImage has held so far (its first, blank one included).
    uint64_t PictureCount() const { return pictureCount_; }
    float VerticalOffset() const { return verticalOffset_; }

    // The size to ask of a camera that lists `listed` and takes any size of `ranges`: the one with
    // the fewest pixels of those (and of the common sizes inside a range) that covers Resolution;
    // without one, the largest. 0 x 0 for a camera that lists nothing.
    static platform::camera::Resolution ChooseResolution(const std::vector<platform::camera::Resolution>& listed,
                                                         const std::vector<platform::camera::SizeRange>& ranges = {});
    // The size asked of the running (or last) camera.
    platform::camera::Resolution RequestedResolution() const {
        return _deviceCamera ? _deviceCamera->previewResolution : platform::camera::Resolution{0, 0};
    }

    void CapturePhoto(const std::function<void(Photo)>& callback);
    void CaptureCandidatePhoto();
    std::vector<Photo> GetPhotoList();
    int CandidateCount() const { return _candidateCameraQueue.Count(); }

private:
    void RunWaitCameraAction();
    // Stops what runs of the camera and keeps the failure for the next Update to report.
    void Fail(CameraFailure::Kind kind, const std::string& why);
    void CheckDevice();
    void OnStart(platform::camera::CameraTexture& texture);
    void OnWebCamFrame(platform::camera::CameraTexture& texture);
    void ToggleCostumeActive(bool faceDetected);
    void UpdateBrush(bool brushing) { _isBrushing = brushing; }
    Photo Blend(const cv::Mat& camera, const ARLayer& arLayer) const;
    ARLayer ReadARLayer() const;

    FaceModels& models_;
    platform::camera::CameraRegistry& registry_;
    cv::Size screenSize_;
    BrushProcessDispatcher::Executor executor_;
    StrokeSink* _gameController = nullptr;
    Brush _brush;
    cv::Mat _texture;
    uint64_t pictureCount_ = 0;
    PictureAction pictureAction_;
    cv::Mat _cameraMat;
    cv::Mat _rgbaMat;
    cv::Mat _rgbMat;
    bool _isConfigured = false;
    platform::camera::Resolution _usingResolution{0, 0};
    std::unique_ptr<BrushProcessDispatcher> _dispatcher;
    bool _isAttackable = false;
    std::function<void()> _waitCameraAction;
    CameraFailureAction onFailed_;
    std::optional<CameraFailure> failure_;
    std::shared_ptr<ARConfig> _arConfig;
    bool _isBrushing = false;
    bool _isGameOver = false;
    bool _isNeedResizeMat = false;
    bool costumeActive_ = false;
    std::unique_ptr<WebCamDeviceManager> _deviceCamera;
    std::unique_ptr<CameraPermissionFlow> permissionFlow_;
    float deltaTime_ = 0;
    float verticalOffset_ = 0;
    ARLayerSource arLayerSource_;
    // Copies of the display image and the AR layers taken with them, oldest first; only
    // GetPhotoList reads them.
    FixedSizeQueue<cv::Mat> _candidateCameraQueue{CandidatePhotoQueueSize};
    FixedSizeQueue<ARLayer> _candidateARQueue{CandidatePhotoQueueSize};
    // Posted face events check it, so none runs after the manager is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace BrushDetection
