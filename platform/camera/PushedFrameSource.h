#pragma once

#include <mutex>

#include "platform/camera/FrameSource.h"

namespace platform::camera {

// A source whose frames are handed in by its owner (tests, tools), from any thread. Each push
// replaces the frame in the slot as a camera frame would.
class PushedFrameSource final : public FrameSource {
public:
    explicit PushedFrameSource(SourceOptions options = {}) : FrameSource(options) {}

    Status Start(const CaptureSettings& requested) override;
    void Stop() override;
    bool IsRunning() const override;

    // Hands in an upright RGBA (CV_8UC4) picture taken at `timestamp` seconds. Refused while the
    // source is stopped and for pictures of another type.
    Status Push(cv::Mat uprightRgba, double timestamp);
    // Ends the run as a camera that failed: no frame follows and LastError gives `reason` until
    // the next Start.
    void Fail(std::string reason);
    std::optional<std::string> LastError() const override;

private:
    mutable std::mutex mutex_;
    bool running_ = false;
    std::optional<std::string> lastError_;
};

}  // namespace platform::camera
