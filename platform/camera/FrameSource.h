#pragma once

#include <opencv2/core/mat.hpp>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/Result.h"
#include "platform/camera/FrameSlot.h"
#include "platform/camera/SourceOptions.h"

namespace platform::camera {

// Something that produces camera frames into a latest-frame slot: a webcam, a video file, an
// image folder, a generator or frames pushed by a test. A CameraTexture reads the slot once per
// rendered frame.
class FrameSource {
public:
    explicit FrameSource(SourceOptions options) : options_(options) {}
    virtual ~FrameSource() = default;
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    // Starts producing. Starting a running source does nothing. A device or file that cannot be
    // opened gives an error and leaves the source stopped.
    virtual Status Start(const CaptureSettings& requested) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Why the running source stopped delivering frames for good (a camera that failed or was
    // unplugged); nothing while it delivers, after a plain stop and at the end of a recording.
    virtual std::optional<std::string> LastError() const { return std::nullopt; }

    FrameSlot& Slot() { return slot_; }
    const SourceOptions& Options() const { return options_; }

protected:
    // Lays the upright RGBA picture out as the options say and hands it to the slot with the next
    // sequence number. Pixels that nobody else references are taken over without a copy; shared
    // or borrowed ones are copied, because a handed-out frame must never change. Returns false
    // when the slot is closed (the source is stopping).
    bool Publish(cv::Mat uprightRgba, double timestamp);
    // Numbers the next run's frames from 1 again and empties the slot.
    void BeginRun();

private:
    SourceOptions options_;
    FrameSlot slot_;
    std::atomic<uint64_t> sequence_{0};
};

}  // namespace platform::camera
