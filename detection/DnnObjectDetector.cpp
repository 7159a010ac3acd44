#include "detection/DnnObjectDetector.h"

#include <cmath>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace BrushDetection {

namespace {
const std::vector<std::vector<double>> kMinBoxes = {{10, 16, 24}, {32, 48}, {64, 96}, {128, 192, 256}};
const std::vector<double> kStrides = {8, 16, 32, 64};
constexpr float kCenterVariance = 0.1f;
constexpr float kSizeVariance = 0.2f;
}  // namespace

cv::Mat DnnObjectDetector::BuildPriors(int width, int height) {
    std::vector<float> values;
    for (size_t i = 0; i < kStrides.size(); ++i) {
        const double s = kStrides[i];
        const int fw = static_cast<int>(std::ceil(width / s));
        const int fh = static_cast<int>(std::ceil(height / s));
        for (int r = 0; r < fh; ++r)
            for (int c = 0; c < fw; ++c)
                for (double m : kMinBoxes[i]) {
                    for (double v : {(c + 0.5) / (width / s), (r + 0.5) / (height / s), m / width, m / height})
                        values.push_back(static_cast<float>(v <= 0 ? 0 : (v > 1 ? 1 : v)));
                }
    }
    return cv::Mat(static_cast<int>(values.size() / 4), 4, CV_32F, values.data()).clone();
}

platform::Result<std::unique_ptr<DnnObjectDetector>> DnnObjectDetector::Create(const std::filesystem::path& modelPath, Settings settings) {
    auto net = DnnNetwork::Load(modelPath);
    if (!net) return platform::Error{net.error()};
    std::unique_ptr<DnnObjectDetector> detector(new DnnObjectDetector(std::move(*net), settings));
    const cv::Mat blank(settings.inputHeight, settings.inputWidth, CV_8UC3, cv::Scalar::all(0));
    auto outputs = detector->Run(blank);
    if (!outputs) return platform::Error{"face detector " + modelPath.string() + ": " + outputs.error()};
    std::vector<cv::Rect2f> boxes;
    std::vector<float> scores;
    if (!detector->Decode(*outputs, blank.size(), boxes, scores))
        return platform::Error{"face detector " + modelPath.string() + " does not return " + std::to_string(detector->_priors.rows) +
                               " box regressions and scores"};
    return detector;
}

DnnObjectDetector::DnnObjectDetector(std::unique_ptr<DnnNetwork> net, Settings settings)
    : _settings(settings), _net(std::move(net)), _priors(BuildPriors(settings.inputWidth, settings.inputHeight)) {}

platform::Result<std::vector<cv::Mat>> DnnObjectDetector::Run(const cv::Mat& rgbFrame) {
    cv::Mat resized;
    cv::resize(rgbFrame, resized, cv::Size(_settings.inputWidth, _settings.inputHeight), 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(resized, resized, cv::COLOR_RGB2BGR);
    const cv::Mat blob = cv::dnn::blobFromImage(resized, _settings.scale, resized.size(), _settings.mean, _settings.swapRb, false);
    return _net->Forward(blob);
}

bool DnnObjectDetector::Decode(const std::vector<cv::Mat>& outputs, cv::Size frameSize, std::vector<cv::Rect2f>& boxes,
                               std::vector<float>& scores) const {
    const int n = _priors.rows;
    if (outputs.size() != 2) return false;
    const cv::Mat& regressions = outputs[0];
    const cv::Mat& classes = outputs[1];
    if (regressions.depth() != CV_32F || classes.depth() != CV_32F) return false;
    if (regressions.total() != static_cast<size_t>(n) * 4 || classes.total() != static_cast<size_t>(n) * 2) return false;
    if (!regressions.isContinuous() || !classes.isContinuous()) return false;
    const float* reg = regressions.ptr<float>();
    const float* cls = classes.ptr<float>();
    const float wf = static_cast<float>(frameSize.width);
    const float hf = static_cast<float>(frameSize.height);
    for (int i = 0; i < n; ++i) {
        const float score = cls[i * 2 + 1];
        // NaN compares false, so a broken score never passes the threshold.
        if (!(score > _settings.confThreshold)) continue;
        const float* p = _priors.ptr<float>(i);
        const float* r = reg + i * 4;
        const float cx = r[0] * kCenterVariance * p[2] + p[0];
        const float cy = r[1] * kCenterVariance * p[3] + p[1];
        const float w = std::exp(r[2] * kSizeVariance) * p[2];
        const float h = std::exp(r[3] * kSizeVariance) * p[3];
        const float x1 = cx - w / 2, y1 = cy - h / 2;
        const float x2 = x1 + w, y2 = y1 + h;
        const cv::Rect2f box(x1 * wf, y1 * hf, x2 * wf - x1 * wf + 1, y2 * hf - y1 * hf + 1);
        if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height)) continue;
        boxes.push_back(box);
        scores.push_back(score);
    }
    return true;
}

std::vector<cv::Rect> DnnObjectDetector::Detect(const cv::Mat& rgbFrame) {
    std::vector<cv::Rect> faces;
    if (rgbFrame.empty() || rgbFrame.type() != CV_8UC3) return faces;
    auto outputs = Run(rgbFrame);
    if (!outputs) return faces;
    std::vector<cv::Rect2f> boxes;
    std::vector<float> scores;
    if (!Decode(*outputs, rgbFrame.size(), boxes, scores) || boxes.empty()) return faces;
    std::vector<cv::Rect2d> candidates(boxes.begin(), boxes.end());
    std::vector<int> kept;
    cv::dnn::NMSBoxes(candidates, scores, _settings.confThreshold, _settings.nmsThreshold, kept);
    for (int i : kept)
        faces.emplace_back(static_cast<int>(boxes[i].x), static_cast<int>(boxes[i].y), static_cast<int>(boxes[i].width),
                           static_cast<int>(boxes[i].height));
    return faces;
}

}  // namespace BrushDetection
