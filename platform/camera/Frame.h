#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <span>

namespace platform::camera {

// One camera frame: RGBA, 8 bits per channel, rows top-down. A frame is immutable once a source
// hands it out and is shared by everyone who holds it, so readers get views of its pixels, never
// copies; code that needs to change pixels copies first (CopyTo).
class Frame {
public:
    // Takes the pixels (CV_8UC4, continuous or not) without copying; the caller gives up writing
    // to them.
    Frame(cv::Mat rgba, uint64_t sequence, double timestamp, int rotationAngle, bool verticallyMirrored);

    int Width() const { return rgba_.cols; }
    int Height() const { return rgba_.rows; }
    // A header over the shared pixels. Do not write through it.
    const cv::Mat& Rgba() const { return rgba_; }
    // The pixels as one span of Width() * Height() * 4 bytes.
    std::span<const uint8_t> Pixels() const;
    void CopyTo(cv::Mat& destination) const { rgba_.copyTo(destination); }

    // Counts up from 1 within one source's run; a gap means frames were dropped in between.
    uint64_t Sequence() const { return sequence_; }
    // Seconds: the media position for files and generated frames, time since the start for live
    // cameras.
    double Timestamp() const { return timestamp_; }
    // Clockwise angle (0, 90, 180, 270) by which the frame must be turned to stand upright.
    int RotationAngle() const { return rotationAngle_; }
    bool VerticallyMirrored() const { return verticallyMirrored_; }

private:
    cv::Mat rgba_;
    uint64_t sequence_;
    double timestamp_;
    int rotationAngle_;
    bool verticallyMirrored_;
};

}  // namespace platform::camera
