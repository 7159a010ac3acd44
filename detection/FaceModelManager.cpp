#include "detection/FaceModelManager.h"

#include <cmath>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "detection/BrushUtil.h"
#include "platform/base/Log.h"

namespace BrushDetection {

namespace {
constexpr const char* kLandmarkOutput = "output";
constexpr int kLandmarkValues = FaceModels::LandmarkCount * 2;
}  // namespace

platform::Status FaceModelManager::Init(const ModelFiles& files) {
    std::optional<std::string> firstError;
    auto fail = [&](const std::string& message) {
        platform::Log::Error(message);
        if (!firstError) firstError = message;
    };

    if (auto net = DnnNetwork::Load(files.landmarks)) {
        const cv::Mat blank(FaceLandmarkNetSize, CV_8UC3, cv::Scalar::all(0));
        auto out = (*net)->Forward(LandmarkInput(blank), {kLandmarkOutput});
        if (out && out->size() == 1 && (*out)[0].total() >= static_cast<size_t>(kLandmarkValues) && (*out)[0].depth() == CV_32F)
            _faceLandmarkNet = std::move(*net);
        else
            fail("landmark network does not return 136 values from \"output\"");
    } else {
        fail(net.error());
    }

    DnnObjectDetector::Settings face;
    face.inputWidth = FaceDetectionNetSize.width;
    face.inputHeight = FaceDetectionNetSize.height;
    if (auto detector = DnnObjectDetector::Create(files.faceDetector, face))
        _faceDetector = std::move(*detector);
    else
        fail(detector.error());

    if (auto activity = DnnActivityDetector::Create(files.activity, {}))
        _activityDetector = std::move(*activity);
    else
        fail(activity.error());

    if (firstError) return platform::Error{*firstError};
    return {};
}

std::vector<cv::Rect> FaceModelManager::DetectFace(const cv::Mat& rgbFrame) {
    if (!_faceDetector) return {};
    return _faceDetector->Detect(rgbFrame);
}

cv::Mat FaceModelManager::LandmarkInput(const cv::Mat& rgbCrop) {
    cv::Mat resized;
    cv::resize(rgbCrop, resized, FaceLandmarkNetSize, 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(resized, resized, cv::COLOR_RGB2BGR);
    cv::Mat normalised;
    resized.convertTo(normalised, CV_32F, 1.0 / 127, -1.0);
    return cv::dnn::blobFromImage(normalised);
}

std::vector<cv::Point2f> FaceModelManager::MapLandmarks(const cv::Mat& output, const cv::Rect& face) {
    if (output.depth() != CV_32F || output.total() < static_cast<size_t>(kLandmarkValues)) return {};
    const cv::Mat values = output.isContinuous() ? output : output.clone();
    const float* v = values.ptr<float>();
    std::vector<cv::Point2f> points;
    points.reserve(LandmarkCount);
    for (int i = 0; i < LandmarkCount; ++i) {
        const float x = v[2 * i], y = v[2 * i + 1];
        if (!std::isfinite(x) || !std::isfinite(y)) return {};
        points.emplace_back(x * static_cast<float>(face.width) + static_cast<float>(face.x),
                            y * static_cast<float>(face.height) + static_cast<float>(face.y));
    }
    return points;
}

std::vector<cv::Point2f> FaceModelManager::CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) {
    if (!_faceLandmarkNet || !BrushUtil::FitsIn(face, rgbFrame)) return {};
    auto out = _faceLandmarkNet->Forward(LandmarkInput(rgbFrame(face)), {kLandmarkOutput});
    if (!out || out->size() != 1) return {};
    return MapLandmarks((*out)[0], face);
}

}  // namespace BrushDetection
