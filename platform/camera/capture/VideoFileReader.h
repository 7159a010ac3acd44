#pragma once

#include <opencv2/videoio.hpp>

#include <cstdint>
#include <filesystem>

#include "platform/camera/FrameReader.h"

namespace platform::camera {

// A video file decoded by OpenCV, paced at the file's own frame rate (30 when it names none).
class VideoFileReader final : public FrameReader {
public:
    static constexpr double DefaultFps = 30;

    explicit VideoFileReader(std::filesystem::path path) : path_(std::move(path)) {}

    Status Open(const CaptureSettings& requested) override;
    Outcome Read(cv::Mat& rgba, double& timestamp, std::string& error) override;
    Status Rewind() override;
    void Close() override;
    double FrameInterval() const override { return 1.0 / fps_; }

private:
    std::filesystem::path path_;
    cv::VideoCapture capture_;
    cv::Mat bgr_;
    double fps_ = DefaultFps;
    // Frames read since Open, across rewinds, so timestamps keep rising.
    uint64_t framesRead_ = 0;
};

}  // namespace platform::camera
