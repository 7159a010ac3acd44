#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/camera/FrameReader.h"

namespace platform::camera {

// The PNG and JPEG files directly inside a folder, in name order, at a fixed frame rate.
class ImageSequenceReader final : public FrameReader {
public:
    ImageSequenceReader(std::filesystem::path folder, double fps) : folder_(std::move(folder)), fps_(fps) {}

    Status Open(const CaptureSettings& requested) override;
    Outcome Read(cv::Mat& rgba, double& timestamp, std::string& error) override;
    Status Rewind() override;
    void Close() override;
    double FrameInterval() const override { return 1.0 / fps_; }

private:
    std::filesystem::path folder_;
    double fps_;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    uint64_t framesRead_ = 0;
};

}  // namespace platform::camera
