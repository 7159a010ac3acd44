#pragma once

#include <opencv2/videoio.hpp>

#include <chrono>
#include <string>

#include "platform/camera/FrameReader.h"

namespace platform::camera {

// A V4L2 camera node read through OpenCV. Reads wait for the driver's next frame.
class WebcamReader final : public FrameReader {
public:
    explicit WebcamReader(std::string devicePath) : devicePath_(std::move(devicePath)) {}

    Status Open(const CaptureSettings& requested) override;
    Outcome Read(cv::Mat& rgba, double& timestamp, std::string& error) override;
    Status Rewind() override;
    void Close() override;
    double FrameInterval() const override { return 0; }

private:
    std::string devicePath_;
    cv::VideoCapture capture_;
    cv::Mat bgr_;
    std::chrono::steady_clock::time_point openedAt_;
};

}  // namespace platform::camera
