#pragma once

#include <opencv2/core.hpp>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

struct xnn_runtime;

namespace BrushDetection {

struct XnnWeights;

// The landmark network's forward on XNNPACK, on the calling thread. The graph and weights are
// read from the ONNX file itself (OnnxReader) and translated node by node (XnnTranslation); a
// graph of other layers fails to load and the caller keeps OpenCV's forward.
class LandmarkNetwork {
public:
    // Fails with the reason when the file cannot be read, its graph is not one this class can
    // run with its input of 1 x 3 x `inputSize`, or XNNPACK cannot run on this processor.
    static platform::Result<std::unique_ptr<LandmarkNetwork>> Load(const std::filesystem::path& path,
                                                                   cv::Size inputSize);
    // The same from the file's bytes.
    static platform::Result<std::unique_ptr<LandmarkNetwork>> FromBytes(std::string_view bytes, cv::Size inputSize);
    ~LandmarkNetwork();

    // Runs the network on a 1 x 3 x H x W CV_32F blob (the same blob OpenCV takes) and writes the
    // 1 x N output into `output`, reusing its buffer. Serialised: one runtime, one set of buffers.
    platform::Status Forward(const cv::Mat& input, cv::Mat& output);

private:
    LandmarkNetwork() = default;

    cv::Size inputSize_;
    int outputs_ = 0;
    // The runtime reads the weights in place, so they live as long.
    std::unique_ptr<XnnWeights> weights_;
    xnn_runtime* runtime_ = nullptr;
    std::mutex forwardMutex_;
    std::vector<float> inputHwc_, output_;
};

}  // namespace BrushDetection
