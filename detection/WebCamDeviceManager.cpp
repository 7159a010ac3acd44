/*
 * Owns one front camera from opening to closing and turns per-frame polling into callbacks.
 * StartRunning plays a texture and keeps the start callback; Update then runs Intake, which waits
 * out the placeholder size, passes new frames to the frame callback and fires the start callback
 * once. A long run of updates without a frame lowers the application's target frame rate for a
 * while. That timer outlives StopRunning, so Update must go on being called for the old rate to
 * come back.
 */
#include "detection/WebCamDeviceManager.h"

#include "platform/device/Application.h"

namespace BrushDetection {

using platform::camera::CameraDeviceKind;

std::vector<platform::camera::CameraDevice> WebCamDeviceManager::WebCamDevices(
    const platform::camera::CameraRegistry& registry) {
    std::vector<platform::camera::CameraDevice> devices;
    for (const auto& d : registry.Devices())
        if (d.isFrontFacing && d.kind != CameraDeviceKind::COLOR_AND_DEPTH) devices.push_back(d);
    return devices;
}

WebCamDeviceManager::WebCamDeviceManager(platform::camera::CameraRegistry& registry) : registry_(registry) {
    auto devices = WebCamDevices(registry);
    if (!devices.empty()) device_ = devices.front();
}

WebCamDeviceManager::~WebCamDeviceManager() { StopRunning(); }

const std::vector<platform::camera::Resolution>& WebCamDeviceManager::availableResolutions() const {
    // A reference is returned, so without a device it has to refer to something that outlives the
    // call.
    static const std::vector<platform::camera::Resolution> none;
    return device_ ? device_->availableResolutions : none;
}

const std::vector<platform::camera::SizeRange>& WebCamDeviceManager::sizeRanges() const {
    static const std::vector<platform::camera::SizeRange> none;
    return device_ ? device_->sizeRanges : none;
}

platform::Status WebCamDeviceManager::StartRunning(std::function<void(platform::camera::CameraTexture&)> onStarted) {
    if (!device_) return platform::Error{"no front camera"};
    StopRunning();
    auto texture =
        registry_.CreateTexture(device_->name, {previewResolution.width, previewResolution.height, frameRate});
    if (!texture) return platform::Error{texture.error()};
    if (auto played = (*texture)->Play(); !played) return played;
    // Stored only once Play succeeded: on a failure the local texture is destroyed and the manager
    // stays stopped.
    webCamTexture_ = std::move(*texture);
    onStarted_ = std::move(onStarted);
    return {};
}

void WebCamDeviceManager::StopRunning() {
    onStarted_ = nullptr;
    if (webCamTexture_) webCamTexture_->Stop();
    webCamTexture_.reset();
    _isConfigured = false;
    dropCameraFrameCounter_ = 0;
}

void WebCamDeviceManager::StartLowFrameRateFix() {
    // A second entry would remember LowFrameRateFixRate itself as the rate to restore.
    if (_isBusy) return;
    _isBusy = true;
    rememberedFrameRate_ = platform::device::Application::TargetFrameRate();
    platform::device::Application::SetTargetFrameRate(LowFrameRateFixRate);
    fixRemaining_ = LowFrameRateFixSeconds;
}

void WebCamDeviceManager::Update(float deltaTime) {
    if (_isBusy) {
        fixRemaining_ -= deltaTime;
        if (fixRemaining_ <= 0) {
            // Someone else may have chosen a rate meanwhile; theirs stays.
            if (platform::device::Application::TargetFrameRate() == LowFrameRateFixRate)
                platform::device::Application::SetTargetFrameRate(rememberedFrameRate_);
            _isBusy = false;
        }
    }
    if (!webCamTexture_) return;
    webCamTexture_->BeginFrame();
    Intake(deltaTime);
}

bool WebCamDeviceManager::UpdateWaitingForFrame(float deltaTime, std::chrono::steady_clock::time_point deadline) {
    if (!webCamTexture_) return false;
    const bool arrived = webCamTexture_->WaitForFrame(deadline);
    Intake(deltaTime);
    return arrived;
}

void WebCamDeviceManager::Intake(float deltaTime) {
    const int size = platform::camera::CameraTexture::PlaceholderSize;
    if (webCamTexture_->width() == size || webCamTexture_->height() == size) return;
    if (webCamTexture_->didUpdateThisFrame()) {
        if (onWebCamFrameCallback) onWebCamFrameCallback(*webCamTexture_);
        dropCameraFrameCounter_ = 0;
    } else if (deltaTime > 0) {
        // The counter passes 60 on the 61st update in a row without a frame. Updates with a zero
        // delta, or during a running fix, do not count.
        if (!_isBusy) ++dropCameraFrameCounter_;
        if (dropCameraFrameCounter_ > MaxDroppedUpdates) {
            StartLowFrameRateFix();
            dropCameraFrameCounter_ = 0;
        }
    }
    // The frame callback may have called StopRunning, so the texture is tested again.
    if (!_isConfigured && webCamTexture_) {
        _isConfigured = true;
        // Moved to a local first, so that the callback can stop or restart the camera without
        // destroying the function being run.
        auto onStarted = std::move(onStarted_);
        onStarted_ = nullptr;
        if (onStarted) onStarted(*webCamTexture_);
    }
}

}  // namespace BrushDetection
