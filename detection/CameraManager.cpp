#include "detection/CameraManager.h"

#include <opencv2/imgproc.hpp>

#include <bit>
#include <cstdint>

#include "detection/DnnActivityDetector.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"

namespace BrushDetection {

using platform::camera::CameraTexture;

namespace {

// The camera frame turned upright by its rotation angle (clockwise degrees) and mirrored, left
// to right or, for a camera that reports its frames upside down, top to bottom, into `dst`. A
// quarter turn and the mirror together are one transpose, flipped both ways where the two do
// not cancel: a single pass over the frame. `src` and `dst` may be one image unless it turns.
void Upright(const cv::Mat& src, int angle, bool verticallyMirrored, cv::Mat& dst) {
    if (angle == 90 || angle == 270) {
        cv::transpose(src, dst);
        // Clockwise is a transpose flipped left to right, counter-clockwise top to bottom.
        if ((angle == 90) == verticallyMirrored) cv::flip(dst, dst, -1);
        return;
    }
    if (angle == 180) cv::rotate(src, dst, cv::ROTATE_180);
    else src.copyTo(dst);
    cv::flip(dst, dst, verticallyMirrored ? 0 : 1);
}

}  // namespace

CameraManager::CameraManager(FaceModels& models, platform::camera::CameraRegistry& registry, cv::Size screenSize,
                             BrushProcessDispatcher::Executor executor)
    : models_(models), registry_(registry), screenSize_(screenSize), executor_(std::move(executor)) {}

CameraManager::~CameraManager() {
    if (_deviceCamera) _deviceCamera->StopRunning();
    if (_dispatcher) _dispatcher->Dispose();
}

void CameraManager::Init(StrokeSink* gameController) {
    _gameController = gameController;
    _brush.Init();
}

namespace {

using platform::camera::SizeRange;

// Sizes webcams take, fewest pixels first: from a camera that takes any size of a range, the
// first of these inside it that covers the working frame is asked for.
constexpr platform::camera::Resolution StandardSizes[] = {{352, 288}, {640, 360},  {640, 480},  {800, 600},
                                                          {960, 540}, {1280, 720}, {1920, 1080}};

bool Covers(platform::camera::Resolution size) {
    return size.width >= CameraManager::Resolution.width && size.height >= CameraManager::Resolution.height;
}

bool Fewer(platform::camera::Resolution a, platform::camera::Resolution b) {
    const int64_t pa = int64_t(a.width) * a.height, pb = int64_t(b.width) * b.height;
    return pa != pb ? pa < pb : a.height < b.height;
}

bool Takes(const SizeRange& range, platform::camera::Resolution size) {
    return size.width >= range.min.width && size.width <= range.max.width && size.height >= range.min.height &&
           size.height <= range.max.height && (size.width - range.min.width) % range.stepWidth == 0 &&
           (size.height - range.min.height) % range.stepHeight == 0;
}

}  // namespace

platform::camera::Resolution CameraManager::ChooseResolution(const std::vector<platform::camera::Resolution>& listed,
                                                             const std::vector<SizeRange>& ranges) {
    std::vector<platform::camera::Resolution> sizes = listed;
    for (const SizeRange& range : ranges)
        for (const platform::camera::Resolution& size : StandardSizes)
            if (range.stepWidth > 0 && range.stepHeight > 0 && Takes(range, size)) sizes.push_back(size);
    // The fewest pixels that still give the working frame all its rows: the intake crops and
    // scales it down. Fewer rows would be scaled up and lose the detail detection needs.
    const platform::camera::Resolution* taken = nullptr;
    for (const auto& size : sizes)
        if (Covers(size) && (!taken || Fewer(size, *taken))) taken = &size;
    if (taken) return *taken;
    // A camera with no such size gives the most it has.
    for (const auto& size : sizes)
        if (size.width > 0 && size.height > 0 && (!taken || Fewer(*taken, size))) taken = &size;
    return taken ? *taken : platform::camera::Resolution{0, 0};
}

void CameraManager::StartCamera() {
    if (_isConfigured) {
        if (_deviceCamera && _deviceCamera->running()) return;
    } else {
        if (_deviceCamera && _deviceCamera->isStarting()) return;
        registry_.Refresh();
        _deviceCamera = std::make_unique<WebCamDeviceManager>(registry_);
        _deviceCamera->frameRate = 30;
        // Every camera is brought to the working frame by the intake, whatever size it opens at.
        _usingResolution = Resolution;
        _deviceCamera->previewResolution =
            ChooseResolution(_deviceCamera->availableResolutions(), _deviceCamera->sizeRanges());
        _deviceCamera->onWebCamFrameCallback = [this](CameraTexture& t) { OnWebCamFrame(t); };
    }
    if (!_deviceCamera->HasDevice()) return Fail(CameraFailure::Kind::NO_CAMERA, "no front camera is listed");
    if (_deviceCamera->previewResolution.width <= 0 || _deviceCamera->previewResolution.height <= 0)
        return Fail(CameraFailure::Kind::CANNOT_OPEN, "the device lists no usable size");
    if (auto started = _deviceCamera->StartRunning([this](CameraTexture& t) { OnStart(t); }); !started)
        Fail(CameraFailure::Kind::CANNOT_OPEN, started.error());
}

void CameraManager::Fail(CameraFailure::Kind kind, const std::string& why) {
    const std::string name = _deviceCamera ? _deviceCamera->DeviceName() : std::string();
    platform::Log::Error("camera" + (name.empty() ? std::string() : " \"" + name + "\"") + ": " + why);
    auto onFailed = std::move(onFailed_);
    StopCamera();
    _deviceCamera.reset();
    onFailed_ = std::move(onFailed);
    failure_ = CameraFailure{kind, name};
}

// A camera that failed for good delivers nothing more: before its first frame it could not be
// opened, afterwards it stopped.
void CameraManager::CheckDevice() {
    if (!_deviceCamera || failure_) return;
    if (auto failure = _deviceCamera->failure())
        Fail(_isConfigured ? CameraFailure::Kind::STOPPED : CameraFailure::Kind::CANNOT_OPEN, *failure);
}

void CameraManager::StopCamera(const std::function<void()>& onStopped) {
    if (_isConfigured) {
        if (_deviceCamera && _deviceCamera->running()) _deviceCamera->StopRunning();
        _isConfigured = false;
        if (_dispatcher) _dispatcher->Reset();
        if (DnnActivityDetector* activity = models_.ActivityDetector()) activity->ReleaseWorkingMemory();
        _brush.Reset();
        _isBrushing = false;
        if (_arConfig) _arConfig->SetPose({});
    } else if (_deviceCamera) {
        // A stop while the camera is still starting: the device stops and the pending start
        // (and whatever waited for it) is dropped, so the camera does not come on afterwards.
        _deviceCamera->StopRunning();
        _waitCameraAction = nullptr;
    }
    if (permissionFlow_) permissionFlow_->Cancel();
    onFailed_ = nullptr;
    failure_.reset();
    if (onStopped) onStopped();
}

void CameraManager::WaitCameraActive(std::function<void()> action, bool isCostumePreview, PermissionHost* permissions,
                                     CameraFailureAction onFailed) {
    onFailed_ = std::move(onFailed);
    failure_.reset();
    auto start = [this, action = std::move(action)]() mutable {
        _waitCameraAction = std::move(action);
        StartCamera();
    };
    // Cameras come and go while the app runs: what is plugged in now decides.
    registry_.Refresh();
    if (WebCamDeviceManager::WebCamDevices(registry_).empty()) return start();
    if (!permissions) return start();
    permissionFlow_ = std::make_unique<CameraPermissionFlow>(*permissions);
    permissionFlow_->Begin(isCostumePreview, std::move(start));
}

void CameraManager::OnApplicationFocus(bool focused) {
    if (permissionFlow_) permissionFlow_->OnApplicationFocus(focused);
}

void CameraManager::Update(float deltaTime) {
    deltaTime_ = deltaTime;
    if (permissionFlow_) permissionFlow_->Update(deltaTime);
    if (_deviceCamera) _deviceCamera->Update(deltaTime);
    CheckDevice();
    RunWaitCameraAction();
}

bool CameraManager::UpdateWaitingForFrame(float deltaTime, std::chrono::steady_clock::time_point deadline) {
    deltaTime_ = deltaTime;
    if (permissionFlow_) permissionFlow_->Update(deltaTime);
    const bool arrived = _deviceCamera && _deviceCamera->UpdateWaitingForFrame(deltaTime, deadline);
    CheckDevice();
    RunWaitCameraAction();
    return arrived;
}

void CameraManager::RunWaitCameraAction() {
    if (failure_) {
        const CameraFailure failure = *failure_;
        failure_.reset();
        auto onFailed = std::move(onFailed_);
        onFailed_ = nullptr;
        if (onFailed) onFailed(failure);
        return;
    }
    if (_isConfigured && _waitCameraAction) {
        auto action = std::move(_waitCameraAction);
        _waitCameraAction = nullptr;
        action();
    }
}

void CameraManager::OnStart(CameraTexture& texture) {
    const int w = _usingResolution.width, h = _usingResolution.height;
    if (_cameraMat.empty()) {
        _rgbaMat.create(h, w, CV_8UC4);
        _rgbMat.create(h, w, CV_8UC3);
    }
    texture.Rgba().copyTo(_cameraMat);
    const cv::Size textureSize(h, w);
    if (_texture.empty()) {
        _texture = cv::Mat(textureSize, CV_8UC4, cv::Scalar::all(0));
        ++pictureCount_;
    }
    const double a =
        static_cast<double>(screenSize_.height) / (static_cast<double>(screenSize_.width) / textureSize.width) / 9.1;
    if (!_arConfig)
        _arConfig = std::make_shared<ARConfig>(cv::Size2f(static_cast<float>(h), static_cast<float>(w)),
                                               cv::Point2f(0, static_cast<float>(-a)), screenSize_);
    if (_dispatcher) _dispatcher->Dispose();
    std::weak_ptr<bool> alive = alive_;
    auto face = [this, alive](bool found) {
        platform::MainThread::Post([this, alive, found] {
            if (alive.lock()) ToggleCostumeActive(found);
        });
    };
    _dispatcher = std::make_unique<BrushProcessDispatcher>(
        _arConfig, models_, face, [this](bool b) { UpdateBrush(b); }, executor_);
    const float ratio = _arConfig->OrthographicRatio.load();
    verticalOffset_ = ratio > 0 ? static_cast<float>(a / ratio / 10) : 0.0f;
    _dispatcher->Reset();
    _brush.Init();
    _isBrushing = false;
    _isGameOver = false;
    _isConfigured = true;
    _isAttackable = true;
}

void CameraManager::OnWebCamFrame(CameraTexture& texture) {
    if (!_isConfigured || !texture.didUpdateThisFrame()) return;
    const cv::Mat rgba = texture.Rgba();
    if (rgba.empty() || rgba.type() != CV_8UC4) return;
    // The frame header shares the immutable camera frame; the working images are our own.
    _cameraMat = rgba;
    const int angle = texture.videoRotationAngle();
    const bool mirrored = texture.videoVerticallyMirrored();
    cv::Mat source = _cameraMat;
    // A quarter turn makes the portrait picture: it is made in the display image itself.
    const bool quarterTurn = angle == 90 || angle == 270;
    const cv::Size uprightSize = quarterTurn ? cv::Size(source.rows, source.cols) : source.size();
    _isNeedResizeMat = uprightSize != _texture.size();
    cv::Mat& upright = _isNeedResizeMat ? _rgbaMat : _texture;
    if (upright.data == source.data && quarterTurn) source = source.clone();
    Upright(source, angle, mirrored, upright);
    if (_isNeedResizeMat) {
        // A frame of another size (a camera that reports its frames upright, as desktop webcams
        // do, gives a landscape picture): show and analyse its centre, cut to the portrait's
        // proportions and scaled to its size, so that nothing is stretched.
        const double aspect = static_cast<double>(_texture.cols) / _texture.rows;
        cv::Rect centre(0, 0, _rgbaMat.cols, _rgbaMat.rows);
        if (static_cast<double>(_rgbaMat.cols) / _rgbaMat.rows > aspect) {
            centre.width = static_cast<int>(_rgbaMat.rows * aspect);
            centre.x = (_rgbaMat.cols - centre.width) / 2;
        } else {
            centre.height = static_cast<int>(_rgbaMat.cols / aspect);
            centre.y = (_rgbaMat.rows - centre.height) / 2;
        }
        cv::resize(_rgbaMat(centre), _texture, _texture.size(), 0, 0, cv::INTER_LINEAR);
    }
    ++pictureCount_;
    if (pictureAction_) pictureAction_(_texture, pictureCount_);
    cv::cvtColor(_texture, _rgbMat, cv::COLOR_RGBA2RGB);
    if (!_isGameOver && _dispatcher) _dispatcher->Dispatch(_rgbMat, deltaTime_);
}

void CameraManager::ToggleCostumeActive(bool faceDetected) {
    if (!faceDetected) {
        _isBrushing = false;
        _brush.Reset();
    }
    costumeActive_ = faceDetected;
}

void CameraManager::SetGameOver() {
    if (!_isConfigured) return;
    _isGameOver = true;
    costumeActive_ = false;
}

bool CameraManager::IsRunning() const { return _deviceCamera && _deviceCamera->running(); }
bool CameraManager::IsFaceTracking() const { return _dispatcher && _dispatcher->IsFaceTracking(); }
float CameraManager::GetFaceSize() const { return _dispatcher ? _dispatcher->GetFaceSize() : 0.0f; }
float CameraManager::GetBrushSpeed() { return _dispatcher ? _dispatcher->GetBrushSpeed() : 0.0f; }

void CameraManager::FixedUpdate(float fixedDeltaTime) {
    _brush.AdvanceClock(fixedDeltaTime);
    if (!_isConfigured || !_isAttackable) return;
    const float speed = _isBrushing && _dispatcher ? _dispatcher->GetBrushSpeed() : 0.0f;
    _brush.UpdateNonZeroSpeed(speed, fixedDeltaTime);
    if (_brush.SmoothedSpeed() != 0 && _brush.IsAttackable() && _gameController) _gameController->ShootPower();
}

ARLayer CameraManager::ReadARLayer() const { return arLayerSource_ ? arLayerSource_() : ARLayer(); }

namespace {

// `layer`'s alpha lays it over `photo`, which it leaves opaque.
void LayOver(const cv::Mat& layer, cv::Mat& photo) {
    for (int r = 0; r < photo.rows; ++r) {
        cv::Vec4b* dst = photo.ptr<cv::Vec4b>(r);
        const cv::Vec4b* src = layer.ptr<cv::Vec4b>(r);
        for (int c = 0; c < photo.cols; ++c) {
            const int alpha = src[c][3];
            for (int k = 0; k < 3; ++k)
                dst[c][k] = static_cast<uchar>((src[c][k] * alpha + dst[c][k] * (255 - alpha)) / 255);
            dst[c][3] = 255;
        }
    }
}

}  // namespace

Photo CameraManager::Blend(const cv::Mat& camera, const ARLayer& arLayer) const {
    const cv::Size size = (camera.empty() ? cv::Size(288, 352) : camera.size()) * PhotoScale;
    // The camera picture stretched to photo size writes every pixel: black only without one.
    auto photo = std::make_shared<cv::Mat>();
    if (camera.empty()) *photo = cv::Mat(size, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    else cv::resize(camera, *photo, size, 0, 0, cv::INTER_LINEAR);
    if (arLayer.Empty()) return photo;
    if (arLayer.size != size) {
        cv::Mat layer;
        cv::resize(arLayer.Draw(), layer, size, 0, 0, cv::INTER_LINEAR);
        LayOver(layer, *photo);
        return photo;
    }
    // Clear outside its reach, the layer only makes the photo opaque there. The alpha bytes are set
    // in whole words, so that the loop runs as vector instructions.
    constexpr uint32_t Alpha = std::endian::native == std::endian::little ? 0xFF000000u : 0x000000FFu;
    for (int r = 0; r < photo->rows; ++r) {
        uint32_t* row = photo->ptr<uint32_t>(r);
        for (int c = 0; c < photo->cols; ++c) row[c] |= Alpha;
    }
    if (const cv::Rect reach = arLayer.Reach(); !reach.empty()) {
        cv::Mat under = (*photo)(reach);
        LayOver(arLayer.DrawReach(), under);
    }
    return photo;
}

void CameraManager::CapturePhoto(const std::function<void(Photo)>& callback) {
    if (callback) callback(Blend(_texture, ReadARLayer()));
}

void CameraManager::CaptureCandidatePhoto() {
    // A full queue drops its oldest pair; that copy's buffer takes the new one, so that a shot
    // past the fourth allocates nothing.
    cv::Mat camera;
    if (_candidateCameraQueue.Count() == CandidatePhotoQueueSize) {
        camera = _candidateCameraQueue.Dequeue();
        _candidateARQueue.Dequeue();
    }
    _texture.copyTo(camera);
    _candidateCameraQueue.Enqueue(std::move(camera));
    _candidateARQueue.Enqueue(ReadARLayer());
}

std::vector<Photo> CameraManager::GetPhotoList() {
    std::vector<Photo> photos;
    photos.reserve(CandidatePhotoQueueSize);
    const int n = _candidateCameraQueue.Count();
    for (int i = 0; i < CandidatePhotoQueueSize; ++i) {
        if (i < n) {
            const cv::Mat camera = _candidateCameraQueue.Dequeue();
            const ARLayer ar = _candidateARQueue.Dequeue();
            photos.push_back(Blend(camera, ar));
        } else {
            photos.push_back(photos.empty() ? nullptr : photos.back());
        }
    }
    _candidateCameraQueue.Clear();
    _candidateARQueue.Clear();
    return photos;
}

}  // namespace BrushDetection
