#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraRegistry.h"
#include "platform/camera/CameraTexture.h"

namespace BrushDetection {

// Picks the front camera, starts and stops its frame texture and, once per rendered frame,
// checks the texture for a new frame. Main thread only.
class WebCamDeviceManager {
public:
    static constexpr int MaxDroppedUpdates = 60;
    static constexpr float LowFrameRateFixSeconds = 2.5f;
    static constexpr int LowFrameRateFixRate = 30;

    // Front-facing devices that are not colour-and-depth cameras, in the registry's order.
    static std::vector<platform::camera::CameraDevice> WebCamDevices(const platform::camera::CameraRegistry& registry);

    explicit WebCamDeviceManager(platform::camera::CameraRegistry& registry);
    ~WebCamDeviceManager();

    bool HasDevice() const { return device_.has_value(); }
    // The chosen device's name; empty without one.
    std::string DeviceName() const { return device_ ? device_->name : std::string(); }
    const std::vector<platform::camera::Resolution>& availableResolutions() const;
    const std::vector<platform::camera::SizeRange>& sizeRanges() const;

    platform::camera::Resolution previewResolution{1280, 720};
    int frameRate = 30;
    std::function<void(platform::camera::CameraTexture&)> onWebCamFrameCallback;

    // Creates and plays the texture; `onStarted` runs inside the first intake step that sees the
    // texture at its real size. Fails without a device or when the camera cannot open.
    platform::Status StartRunning(std::function<void(platform::camera::CameraTexture&)> onStarted);
    // Stops and destroys the texture; a start still pending is cancelled.
    void StopRunning();
    // The intake step, once per rendered frame with the frame's delta time.
    void Update(float deltaTime);
    // For tools and tests without a frame loop: waits for the next camera frame (or the
    // deadline), then runs the intake step on it. False when no frame came.
    bool UpdateWaitingForFrame(float deltaTime, std::chrono::steady_clock::time_point deadline);

    bool running() const { return webCamTexture_ && webCamTexture_->IsPlaying(); }
    bool isStarting() const { return webCamTexture_ && !_isConfigured; }
    // Why the running camera failed for good (it could not deliver, or was unplugged).
    std::optional<std::string> failure() const { return webCamTexture_ ? webCamTexture_->Failure() : std::nullopt; }

private:
    void StartLowFrameRateFix();
    void Intake(float deltaTime);

    platform::camera::CameraRegistry& registry_;
    std::optional<platform::camera::CameraDevice> device_;
    int dropCameraFrameCounter_ = 0;
    std::unique_ptr<platform::camera::CameraTexture> webCamTexture_;
    std::function<void(platform::camera::CameraTexture&)> onStarted_;
    bool _isConfigured = false;
    bool _isBusy = false;
    float fixRemaining_ = 0;
    int rememberedFrameRate_ = 0;
};

}  // namespace BrushDetection
