#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "detection/DnnNetwork.h"
#include "platform/base/Result.h"

namespace BrushDetection {

// The face detector network: input preparation, prior boxes, box decoding and non-maximum
// suppression. The network takes 1 x 3 x H x W and returns one row of box regressions (4) and
// one row of class scores (2, "face" second) per prior.
class DnnObjectDetector {
public:
    struct Settings {
        int inputWidth = 160;
        int inputHeight = 120;
        float confThreshold = 0.7f;
        float nmsThreshold = 0.3f;
        float scale = 1.0f / 128;
        cv::Scalar mean{127, 127, 127, 127};
        bool swapRb = false;
    };

    // Loads the network and checks on a blank input that it returns the two tables with one row
    // per prior; a network of another shape is refused here rather than misread later.
    static platform::Result<std::unique_ptr<DnnObjectDetector>> Create(const std::filesystem::path& modelPath, Settings settings);

    // Face boxes in the frame's pixels, in the order suppression keeps them. Any failure (empty
    // frame, a network run that fails or returns other shapes, non-finite values) finds no face.
    std::vector<cv::Rect> Detect(const cv::Mat& rgbFrame);

    const cv::Mat& Priors() const { return _priors; }
    static cv::Mat BuildPriors(int width, int height);

private:
    DnnObjectDetector(std::unique_ptr<DnnNetwork> net, Settings settings);
    // Regressions and scores of one run, or nothing when their shapes do not fit the priors.
    bool Decode(const std::vector<cv::Mat>& outputs, cv::Size frameSize, std::vector<cv::Rect2f>& boxes, std::vector<float>& scores) const;
    platform::Result<std::vector<cv::Mat>> Run(const cv::Mat& rgbFrame);

    Settings _settings;
    std::unique_ptr<DnnNetwork> _net;
    cv::Mat _priors;
};

}  // namespace BrushDetection
