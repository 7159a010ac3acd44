/*
 * Opens a camera by its path through V4L2, asks for a mode and converts each picture to RGBA. A
 * live stream has no regular end, so a read without a picture is a failure and Rewind is refused.
 */
#include "platform/camera/capture/WebcamReader.h"

#include <opencv2/imgproc.hpp>

namespace platform::camera {

Status WebcamReader::Open(const CaptureSettings& requested) {
    if (!capture_.open(devicePath_, cv::CAP_V4L2) || !capture_.isOpened()) {
        capture_.release();
        return Error{"the camera " + devicePath_ + " could not be opened"};
    }
    // The driver picks its nearest supported mode; what it chose shows in the frames.
    if (requested.width > 0) capture_.set(cv::CAP_PROP_FRAME_WIDTH, requested.width);
    if (requested.height > 0) capture_.set(cv::CAP_PROP_FRAME_HEIGHT, requested.height);
    // As with the size, a value of 0 or less leaves the driver's own setting in place.
    if (requested.fps > 0) capture_.set(cv::CAP_PROP_FPS, requested.fps);
    openedAt_ = std::chrono::steady_clock::now();
    return Status::Ok();
}

FrameReader::Outcome WebcamReader::Read(cv::Mat& rgba, double& timestamp, std::string& error) {
    if (!capture_.read(bgr_) || bgr_.empty()) {
        error = "the camera " + devicePath_ + " stopped delivering frames";
        return Outcome::FAILED;
    }
    // Read after the picture has arrived, so this is delivery time, not exposure time; the steady
    // clock ignores changes to the system time.
    timestamp = std::chrono::duration<double>(std::chrono::steady_clock::now() - openedAt_).count();
    cv::cvtColor(bgr_, rgba, bgr_.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    return Outcome::FRAME;
}

Status WebcamReader::Rewind() { return Error{"a live camera cannot start over"}; }

void WebcamReader::Close() { capture_.release(); }

}  // namespace platform::camera
