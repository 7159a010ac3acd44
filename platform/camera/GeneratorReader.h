#pragma once

#include <cstdint>
#include <functional>

#include "platform/camera/FrameReader.h"

namespace platform::camera {

// Frames made by a function of the frame index, at a fixed frame rate. The function runs on the
// capture thread and returns an upright RGBA (CV_8UC4) picture, or an empty one to end.
class GeneratorReader final : public FrameReader {
public:
    using Generator = std::function<cv::Mat(uint64_t index)>;

    GeneratorReader(Generator generator, double fps) : generator_(std::move(generator)), fps_(fps) {}

    Status Open(const CaptureSettings& requested) override;
    Outcome Read(cv::Mat& rgba, double& timestamp, std::string& error) override;
    Status Rewind() override;
    void Close() override {}
    double FrameInterval() const override { return 1.0 / fps_; }

private:
    Generator generator_;
    double fps_;
    uint64_t index_ = 0;
    uint64_t framesMade_ = 0;
};

}  // namespace platform::camera
