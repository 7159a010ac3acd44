/*
 * Makes the pixel buffer continuous at construction, cloning only a matrix with gaps between its
 * rows, so that Pixels can expose everything as a single span.
 */
#include "platform/camera/Frame.h"

#include <cassert>
#include <utility>

namespace platform::camera {

Frame::Frame(cv::Mat rgba, uint64_t sequence, double timestamp, int rotationAngle, bool verticallyMirrored)
    : rgba_(rgba.isContinuous() ? std::move(rgba) : rgba.clone()),
      sequence_(sequence),
      timestamp_(timestamp),
      rotationAngle_(rotationAngle),
      verticallyMirrored_(verticallyMirrored) {
    assert(rgba_.empty() || rgba_.type() == CV_8UC4);
}

std::span<const uint8_t> Frame::Pixels() const { return {rgba_.data, rgba_.total() * rgba_.elemSize()}; }

}  // namespace platform::camera
