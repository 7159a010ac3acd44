/*
 * Turns an upright picture into a numbered frame in the slot. BeginRun comes before a run's first
 * Publish, since it restarts the numbering and reopens a closed slot.
 */
#include "platform/camera/FrameSource.h"

#include <memory>
#include <utility>

#include "platform/camera/PhoneSensorLayout.h"

namespace platform::camera {

bool FrameSource::Publish(cv::Mat uprightRgba, double timestamp) {
    cv::Mat pixels;
    int angle = options_.rotationAngle;
    if (options_.emulatePhoneSensor) {
        pixels = PhoneSensorLayout::FromUpright(uprightRgba);
        angle = PhoneSensorLayout::RotationAngle;
    } else if (uprightRgba.u == nullptr || uprightRgba.u->refcount > 1 || !uprightRgba.isContinuous()) {
        // A null u means the matrix wraps memory it does not own; a count above 1 means another
        // header shares the buffer.
        pixels = uprightRgba.clone();
    } else {
        pixels = std::move(uprightRgba);
    }
    const uint64_t sequence = sequence_.fetch_add(1) + 1;
    return slot_.Put(
        std::make_shared<const Frame>(std::move(pixels), sequence, timestamp, angle, options_.verticallyMirrored));
}

void FrameSource::BeginRun() {
    sequence_ = 0;
    slot_.Reopen();
}

}  // namespace platform::camera
