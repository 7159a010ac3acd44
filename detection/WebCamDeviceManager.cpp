#include "detection/WebCamDeviceManager.h"

#include "platform/device/Application.h"

namespace BrushDetection {

using platform::camera::CameraDeviceKind;

std::vector<platform::camera::CameraDevice> WebCamDeviceManager::WebCamDevices(const platform::camera::CameraRegistry& registry) {
    std::vector<platform::camera::CameraDevice> devices;
    for (const auto& d : registry.Devices())
        if (d.isFrontFacing && d.kind != CameraDeviceKind::COLOR_AND_DEPTH) devices.push_back(d);
    return devices;
}

WebCamDeviceManager::WebCamDeviceManager(platform::camera::CameraRegistry& registry) : _registry(registry) {
    auto devices = WebCamDevices(registry);
    if (!devices.empty()) _device = devices.front();
}

WebCamDeviceManager::~WebCamDeviceManager() { StopRunning(); }

const std::vector<platform::camera::Resolution>& WebCamDeviceManager::availableResolutions() const {
    static const std::vector<platform::camera::Resolution> none;
    return _device ? _device->availableResolutions : none;
}

const std::vector<platform::camera::SizeRange>& WebCamDeviceManager::sizeRanges() const {
    static const std::vector<platform::camera::SizeRange> none;
    return _device ? _device->sizeRanges : none;
}

platform::Status WebCamDeviceManager::StartRunning(std::function<void(platform::camera::CameraTexture&)> onStarted) {
    if (!_device) return platform::Error{"no front camera"};
    StopRunning();
    auto texture = _registry.CreateTexture(_device->name, {previewResolution.width, previewResolution.height, frameRate});
    if (!texture) return platform::Error{texture.error()};
    if (auto played = (*texture)->Play(); !played) return played;
    _webCamTexture = std::move(*texture);
    _onStarted = std::move(onStarted);
    return {};
}

void WebCamDeviceManager::StopRunning() {
    _onStarted = nullptr;
    if (_webCamTexture) _webCamTexture->Stop();
    _webCamTexture.reset();
    _isConfigured = false;
    _dropCameraFrameCounter = 0;
}

void WebCamDeviceManager::StartLowFrameRateFix() {
    if (_isBusy) return;
    _isBusy = true;
    _rememberedFrameRate = platform::device::Application::TargetFrameRate();
    platform::device::Application::SetTargetFrameRate(LowFrameRateFixRate);
    _fixRemaining = LowFrameRateFixSeconds;
}

void WebCamDeviceManager::Update(float deltaTime) {
    if (_isBusy) {
        _fixRemaining -= deltaTime;
        if (_fixRemaining <= 0) {
            // Someone else may have chosen a rate meanwhile; theirs stays.
            if (platform::device::Application::TargetFrameRate() == LowFrameRateFixRate)
                platform::device::Application::SetTargetFrameRate(_rememberedFrameRate);
            _isBusy = false;
        }
    }
    if (!_webCamTexture) return;
    _webCamTexture->BeginFrame();
    Intake(deltaTime);
}

bool WebCamDeviceManager::UpdateWaitingForFrame(float deltaTime, std::chrono::steady_clock::time_point deadline) {
    if (!_webCamTexture) return false;
    const bool arrived = _webCamTexture->WaitForFrame(deadline);
    Intake(deltaTime);
    return arrived;
}

void WebCamDeviceManager::Intake(float deltaTime) {
    const int size = platform::camera::CameraTexture::PlaceholderSize;
    if (_webCamTexture->width() == size || _webCamTexture->height() == size) return;
    if (_webCamTexture->didUpdateThisFrame()) {
        if (onWebCamFrameCallback) onWebCamFrameCallback(*_webCamTexture);
        _dropCameraFrameCounter = 0;
    } else if (deltaTime > 0) {
        if (!_isBusy) ++_dropCameraFrameCounter;
        if (_dropCameraFrameCounter > MaxDroppedUpdates) {
            StartLowFrameRateFix();
            _dropCameraFrameCounter = 0;
        }
    }
    if (!_isConfigured && _webCamTexture) {
        _isConfigured = true;
        auto onStarted = std::move(_onStarted);
        _onStarted = nullptr;
        if (onStarted) onStarted(*_webCamTexture);
    }
}

}  // namespace BrushDetection
