#include "detection/DnnActivityDetector.h"

#include <cmath>
#include <cstring>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/base/Log.h"

namespace BrushDetection {

platform::Result<std::unique_ptr<DnnActivityDetector>> DnnActivityDetector::Create(const std::filesystem::path& modelPath, Settings settings) {
    auto loaded = DnnNetwork::Load(modelPath);
    if (!loaded) return platform::Error{loaded.error()};
    std::shared_ptr<DnnNetwork> net = std::move(*loaded);
    auto detector = std::make_unique<DnnActivityDetector>([net](const cv::Mat& input) { return net->Forward(input); }, settings);
    std::vector<cv::Mat> blankClip(SampleDuration, cv::Mat(SampleSize, SampleSize, CV_8UC3, cv::Scalar::all(0)));
    auto outputs = net->Forward(detector->BuildInput(blankClip));
    if (!outputs) return platform::Error{"activity network " + modelPath.string() + ": " + outputs.error()};
    if (outputs->size() != 1 || (*outputs)[0].total() != static_cast<size_t>(Classes))
        return platform::Error{"activity network " + modelPath.string() + " does not return one output of 600 scores"};
    return detector;
}

DnnActivityDetector::DnnActivityDetector(Runner runner, Settings settings)
    : _settings(settings), _runner(std::move(runner)), _transposedMatData(static_cast<size_t>(Channel) * SampleDuration * PlaneFloats) {
    _detectList.reserve(SampleDuration);
}

bool DnnActivityDetector::AddFrame(const cv::Mat& rgbCrop) {
    if (rgbCrop.empty() || rgbCrop.type() != CV_8UC3) return false;
    cv::Mat resized;
    cv::resize(rgbCrop, resized, cv::Size(SampleSize, SampleSize), 0, 0, cv::INTER_LINEAR);
    _detectList.push_back(resized);
    return true;
}

cv::Mat DnnActivityDetector::BuildInput(const std::vector<cv::Mat>& clip) {
    const int frames = static_cast<int>(clip.size());
    // Frame-major blob: frames x 3 x 112 x 112.
    const cv::Mat blob = cv::dnn::blobFromImages(clip, _settings.scale, cv::Size(SampleSize, SampleSize), _settings.mean, _settings.swapRb, false);
    const float* src = blob.ptr<float>();
    _transposedMatData.resize(static_cast<size_t>(Channel) * frames * PlaneFloats);
    for (int c = 0; c < Channel; ++c)
        for (int t = 0; t < frames; ++t)
            std::memcpy(&_transposedMatData[(static_cast<size_t>(c) * frames + t) * PlaneFloats],
                        src + (static_cast<size_t>(t) * Channel + c) * PlaneFloats, PlaneFloats * sizeof(float));
    const int shape[] = {1, Channel, frames, SampleSize, SampleSize};
    return cv::Mat(5, shape, CV_32F, _transposedMatData.data());
}

std::optional<int> DnnActivityDetector::RankOf(const float* scores, int count) {
    if (count <= BrushClass) return std::nullopt;
    const float brush = scores[BrushClass];
    if (!std::isfinite(brush)) return std::nullopt;
    int above = 0;
    for (int i = 0; i < count; ++i)
        if (scores[i] > brush) ++above;
    return 1 + above;
}

void DnnActivityDetector::DetectIsBrushing() {
    _isBusy.store(true);
    if (static_cast<int>(_detectList.size()) == SampleDuration) {
        auto outputs = _runner(BuildInput(_detectList));
        if (!outputs) {
            platform::Log::Warning("activity network: " + outputs.error());
        } else if (outputs->size() == 1 && (*outputs)[0].total() == static_cast<size_t>(Classes) && (*outputs)[0].depth() == CV_32F) {
            const cv::Mat scores = (*outputs)[0].isContinuous() ? (*outputs)[0] : (*outputs)[0].clone();
            const float* values = scores.ptr<float>();
            if (auto rank = RankOf(values, Classes)) {
                _brushScore.store(values[BrushClass]);
                _brushRank.store(*rank);
            }
        }
    }
    _detectList.clear();
    _isBusy.store(false);
}

}  // namespace BrushDetection
