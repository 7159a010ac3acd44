#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/camera/Frame.h"
#include "platform/camera/FrameSource.h"
#include "platform/camera/SourceOptions.h"

namespace platform::camera {

// A camera stream as the app sees it, like a phone camera texture: once per rendered frame the
// app calls BeginFrame, which picks up the newest frame that arrived since the previous rendered
// frame. didUpdateThisFrame is true in exactly one rendered frame per frame picked up; frames
// that arrive faster than the app renders are dropped. Until its first real frame the texture
// reports the platform's 16 x 16 placeholder size. Main thread only.
class CameraTexture {
public:
    static constexpr int PlaceholderSize = 16;

    CameraTexture(std::unique_ptr<FrameSource> source, CaptureSettings requested = {}, std::string deviceName = {});
    ~CameraTexture();
    CameraTexture(const CameraTexture&) = delete;
    CameraTexture& operator=(const CameraTexture&) = delete;

    // Starts the source. A camera that cannot open gives an error and the texture stays stopped.
    Status Play();
    // Stops the source; the last frame stays as the texture's picture.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Why a playing texture's camera failed for good; nothing while it delivers.
    std::optional<std::string> Failure() const { return playing_ ? source_->LastError() : std::nullopt; }

    // Once per rendered frame, before anything reads the texture.
    void BeginFrame();
    // For tools and tests without a frame loop: blocks until a new frame arrives, the run ends or
    // the deadline passes, then acts as BeginFrame. Returns didUpdateThisFrame.
    bool WaitForFrame(FrameSlot::Clock::time_point deadline);

    bool didUpdateThisFrame() const { return didUpdateThisFrame_; }
    int width() const { return current_ ? current_->Width() : PlaceholderSize; }
    int height() const { return current_ ? current_->Height() : PlaceholderSize; }
    // Clockwise degrees that turn the picture upright.
    int videoRotationAngle() const { return current_ ? current_->RotationAngle() : 0; }
    bool videoVerticallyMirrored() const { return current_ && current_->VerticallyMirrored(); }

    const std::string& deviceName() const { return deviceName_; }
    int requestedWidth() const { return requested_.width; }
    int requestedHeight() const { return requested_.height; }
    int requestedFPS() const { return requested_.fps; }

    // The current frame, shared; nullptr before the first one.
    const std::shared_ptr<const Frame>& CurrentFrame() const { return current_; }
    // The picture as RGBA rows top-down, without copying: the current frame's pixels, or a
    // transparent 16 x 16 placeholder before the first frame. Do not write through it.
    cv::Mat Rgba() const;
    // Frames the source replaced before a rendered frame picked them up, in the current run.
    uint64_t DroppedFrames() const;

    FrameSource& Source() { return *source_; }

private:
    void Show(std::shared_ptr<const Frame> frame);

    std::unique_ptr<FrameSource> source_;
    CaptureSettings requested_;
    std::string deviceName_;
    std::shared_ptr<const Frame> current_;
    uint64_t lastSequence_ = 0;
    bool playing_ = false;
    bool didUpdateThisFrame_ = false;
};

}  // namespace platform::camera
