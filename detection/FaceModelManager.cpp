/*
 * Finds faces in a frame and turns a face rectangle into 68 landmark points. Init fills the
 * network pointers it can and tries the landmark network on a blank image; DetectFace and
 * CreateRawLandmarks return nothing while the network they need is missing. A landmark request
 * passes from the crop through LandmarkInput, LandmarkForward and MapLandmarks, in buffers that
 * are reused between calls and so stay locked for the whole run.
 */
#include "detection/FaceModelManager.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "detection/BrushUtil.h"
#include "platform/base/Log.h"

namespace BrushDetection {

namespace {
constexpr const char* LandmarkOutput = "output";
const std::vector<std::string> LandmarkOutputs{LandmarkOutput};
constexpr int LandmarkValues = FaceModels::LandmarkCount * 2;
}  // namespace

platform::Status FaceModelManager::Init(const ModelFiles& files) {
    std::optional<std::string> firstError;
    // Logs every failure but keeps the first message for the return value; loading goes on, so one
    // bad file does not cost the other networks.
    auto fail = [&](const std::string& message) {
        platform::Log::Error(message);
        if (!firstError) firstError = message;
    };

    if (auto fast = LandmarkNetwork::Load(files.landmarks, FaceLandmarkNetSize)) {
        landmarkNet_ = std::move(*fast);
    } else if (auto net = DnnNetwork::Load(files.landmarks)) {
        // Said only when OpenCV does run the file: one it cannot read gives OpenCV's error alone.
        platform::Log::Error(fast.error() + "; the landmarks run on OpenCV's dnn");
        _faceLandmarkNet = std::move(*net);
    } else {
        fail(net.error());
    }
    if (landmarkNet_ || _faceLandmarkNet) {
        const cv::Mat blank(FaceLandmarkNetSize, CV_8UC3, cv::Scalar::all(0));
        std::vector<cv::Mat> out;
        // The count is tested before out[0] is touched. MapLandmarks needs 136 floats, 68 pairs of
        // x and y, so a network that gives fewer, or another type, is dropped here rather than
        // failing on each frame.
        if (!LandmarkForward(LandmarkInput(blank), out) || out.size() != 1 ||
            out[0].total() < static_cast<size_t>(LandmarkValues) || out[0].depth() != CV_32F) {
            landmarkNet_.reset();
            _faceLandmarkNet.reset();
            fail("landmark network does not return 136 values from \"output\"");
        }
    }

    DnnObjectDetector::Settings face;
    face.inputWidth = FaceDetectionNetSize.width;
    face.inputHeight = FaceDetectionNetSize.height;
    if (auto detector = DnnObjectDetector::Create(files.faceDetector, face)) _faceDetector = std::move(*detector);
    else fail(detector.error());

    if (auto activity = DnnActivityDetector::Create(files.activity, {})) activityDetector_ = std::move(*activity);
    else fail(activity.error());

    if (firstError) return platform::Error{*firstError};
    return {};
}

std::vector<cv::Rect> FaceModelManager::DetectFace(const cv::Mat& rgbFrame) {
    if (!_faceDetector) return {};
    return _faceDetector->Detect(rgbFrame);
}

const cv::Mat& FaceModelManager::LandmarkInput(const cv::Mat& rgbCrop, LandmarkBuffers& buffers) {
    cv::resize(rgbCrop, buffers.resized, FaceLandmarkNetSize, 0, 0, cv::INTER_LINEAR);
    // Maps 0 to -1, 127 to 0 and 255 to about 1.008.
    buffers.resized.convertTo(buffers.normalised, CV_32F, 1.0 / 127, -1.0);
    // Each channel straight into its plane of the blob, blue first: the channel swap and the
    // planar layout in one copy.
    const int w = FaceLandmarkNetSize.width, h = FaceLandmarkNetSize.height;
    const int shape[] = {1, 3, h, w};
    buffers.blob.create(4, shape, CV_32F);
    cv::Mat planes[3];
    // The headers point into the blob, in reverse order: source channel 0 (red) lands in plane 2
    // and channel 2 (blue) in plane 0. They already have the size and type that split wants, so it
    // writes through them instead of allocating.
    for (int c = 0; c < 3; ++c) planes[2 - c] = cv::Mat(h, w, CV_32F, buffers.blob.ptr<float>(0, c));
    cv::split(buffers.normalised, planes);
    return buffers.blob;
}

std::vector<cv::Point2f> FaceModelManager::MapLandmarks(const cv::Mat& output, const cv::Rect& face) {
    if (output.depth() != CV_32F || output.total() < static_cast<size_t>(LandmarkValues)) return {};
    // The values are read through one pointer, which needs them without gaps between rows.
    const cv::Mat values = output.isContinuous() ? output : output.clone();
    const float* v = values.ptr<float>();
    std::vector<cv::Point2f> points;
    points.reserve(LandmarkCount);
    for (int i = 0; i < LandmarkCount; ++i) {
        const float x = v[2 * i], y = v[2 * i + 1];
        // One bad value discards the whole set, so a caller gets 68 points or none.
        if (!std::isfinite(x) || !std::isfinite(y)) return {};
        // With a face at x 100 and 80 wide, a network x of 0.25 becomes 0.25 * 80 + 100 = 120.
        points.emplace_back(x * static_cast<float>(face.width) + static_cast<float>(face.x),
                            y * static_cast<float>(face.height) + static_cast<float>(face.y));
    }
    return points;
}

// At least one landmark network must be loaded, since the second branch uses landmarkNet_
// unchecked.
platform::Status FaceModelManager::LandmarkForward(const cv::Mat& input, std::vector<cv::Mat>& outputs) {
    if (_faceLandmarkNet) return _faceLandmarkNet->Forward(input, LandmarkOutputs, outputs);
    outputs.resize(1);
    return landmarkNet_->Forward(input, outputs[0]);
}

std::vector<cv::Point2f> FaceModelManager::CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) {
    // The rectangle is tested before rgbFrame(face), because OpenCV throws on a region that
    // reaches outside the image.
    if (!(landmarkNet_ || _faceLandmarkNet) || !BrushUtil::FitsIn(face, rgbFrame)) return {};
    LandmarkRun& run = *landmarkRun_;
    std::lock_guard lock(run.mutex);
    const cv::Mat& input = LandmarkInput(rgbFrame(face), run.buffers);
    if (!LandmarkForward(input, run.outputs) || run.outputs.size() != 1) return {};
    return MapLandmarks(run.outputs[0], face);
}

}  // namespace BrushDetection
