#pragma once

#include <opencv2/core.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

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

    // The boxes of one run above the score threshold, before suppression, with their scores.
    struct Candidates {
        std::vector<cv::Rect2f> boxes;
        std::vector<float> scores;
    };

    // Loads the network and checks on a blank input that it returns the two tables with one row
    // per prior; a network of another shape is refused here rather than misread later.
    static platform::Result<std::unique_ptr<DnnObjectDetector>> Create(const std::filesystem::path& modelPath,
                                                                       Settings settings);

    // Face boxes in the frame's pixels, in the order suppression keeps them; no face is an empty
    // list. A frame that is not RGB finds no face; so does a network run that fails or returns
    // other shapes, and the first such failure is logged.
    std::vector<cv::Rect> Detect(const cv::Mat& rgbFrame);

    // One run's outputs decoded against the priors into boxes in a frame of `frameSize`. Fails
    // with what is wrong when the outputs are not the two float tables of one row per prior; no
    // box above the threshold is no candidate, not an error.
    platform::Result<Candidates> Decode(const std::vector<cv::Mat>& outputs, cv::Size frameSize) const;

    const cv::Mat& Priors() const { return _priors; }
    static cv::Mat BuildPriors(int width, int height);

private:
    DnnObjectDetector(std::unique_ptr<DnnNetwork> net, Settings settings);
    platform::Result<std::vector<cv::Mat>> Run(const cv::Mat& rgbFrame);
    platform::Result<Candidates> FindCandidates(const cv::Mat& rgbFrame);

    Settings settings_;
    std::unique_ptr<DnnNetwork> _net;
    cv::Mat _priors;
    std::atomic<bool> failureLogged_{false};
};

}  // namespace BrushDetection
