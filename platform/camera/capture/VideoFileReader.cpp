#include "platform/camera/capture/VideoFileReader.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace platform::camera {
namespace {

// FFmpeg decodes nearly everything; OpenCV's own MJPEG reader covers builds without it. Letting
// OpenCV try every back end would also wake camera-only ones (gphoto2 scans the USB bus).
bool OpenFile(cv::VideoCapture& capture, const std::string& path) {
    for (int backend : {cv::CAP_FFMPEG, cv::CAP_OPENCV_MJPEG})
        if (capture.open(path, backend) && capture.isOpened()) return true;
    capture.release();
    return false;
}

}  // namespace

Status VideoFileReader::Open(const CaptureSettings&) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec))
        return Error{"the video file " + path_.string() + " does not exist"};
    if (!OpenFile(capture_, path_.string())) return Error{"the video file " + path_.string() + " could not be decoded"};
    const double fps = capture_.get(cv::CAP_PROP_FPS);
    fps_ = std::isfinite(fps) && fps > 0 ? fps : DefaultFps;
    framesRead_ = 0;
    return Status::Ok();
}

FrameReader::Outcome VideoFileReader::Read(cv::Mat& rgba, double& timestamp, std::string&) {
    if (!capture_.read(bgr_) || bgr_.empty()) return Outcome::END;
    timestamp = static_cast<double>(framesRead_++) / fps_;
    cv::cvtColor(bgr_, rgba, bgr_.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    return Outcome::FRAME;
}

Status VideoFileReader::Rewind() {
    // Reopening works with every back end; seeking to frame 0 does not.
    capture_.release();
    if (!OpenFile(capture_, path_.string()))
        return Error{"the video file " + path_.string() + " could not be reopened"};
    return Status::Ok();
}

void VideoFileReader::Close() { capture_.release(); }

}  // namespace platform::camera
