/*
 * Finds faces in an RGB frame with a network that scores a fixed grid of prior boxes. The frame is
 * squeezed to the input size and run; each prior with a high enough face score is then shifted and
 * resized by its regression, and overlapping boxes are thinned out. Priors, regressions and scores
 * are matched by row number alone, so the order in which BuildPriors emits boxes is part of the
 * contract with the model. Creation runs a blank frame through the same path to catch a model
 * whose tables do not fit.
 */
#include "detection/DnnObjectDetector.h"

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/Log.h"

namespace BrushDetection {

namespace {
// Box sides in input pixels. Entry i belongs to the grid with stride i below, so the two tables
// must keep the same length and order.
const std::vector<std::vector<double>> _minBoxes = {{10, 16, 24}, {32, 48}, {64, 96}, {128, 192, 256}};
const std::vector<double> _strides = {8, 16, 32, 64};
// The decoding in Decode multiplies the regressions by these, so they must match what the model
// was trained with.
constexpr float CenterVariance = 0.1f;
constexpr float SizeVariance = 0.2f;

// A row of each table, as what it holds.
struct Prior {
    float cx, cy, w, h;  // centre and size, fractions of the input
};
struct BoxRegression {
    float dx, dy, dw, dh;  // the centre's shift and the size's log change, in variance units
};
struct ClassScores {
    float background, face;
};

// Row `i` of a continuous float table whose rows are `Row`s.
template <typename Row>
Row RowOf(const float* table, int i) {
    static_assert(std::is_trivially_copyable_v<Row> && sizeof(Row) % sizeof(float) == 0);
    Row row;
    // Copied rather than read through a cast pointer, which would break C++ aliasing rules. The
    // row's size sets the step: 4 floats for a prior, 2 for the scores.
    std::memcpy(&row, table + static_cast<size_t>(i) * (sizeof(Row) / sizeof(float)), sizeof(Row));
    return row;
}
}  // namespace

// Emits boxes by stride, then row, column and box size. A 320 x 240 input gives 40 * 30 * 3 + 20 *
// 15 * 2 + 10 * 8 * 2 + 5 * 4 * 3 = 4420 priors; the 8 is 240 / 32 = 7.5 rounded up.
cv::Mat DnnObjectDetector::BuildPriors(int width, int height) {
    std::vector<float> values;
    for (size_t i = 0; i < _strides.size(); ++i) {
        const double s = _strides[i];
        const int fw = static_cast<int>(std::ceil(width / s));
        const int fh = static_cast<int>(std::ceil(height / s));
        for (int r = 0; r < fh; ++r)
            for (int c = 0; c < fw; ++c)
                for (double m : _minBoxes[i]) {
                    // Values become fractions of the input, held between 0 and 1. At 320 x 240 the
                    // first prior is 0.0125, 0.0167, 0.0313, 0.0417, and a 256 pixel box has its
                    // height cut from 1.07 to 1.
                    for (double v : {(c + 0.5) / (width / s), (r + 0.5) / (height / s), m / width, m / height})
                        values.push_back(static_cast<float>(v <= 0 ? 0 : (v > 1 ? 1 : v)));
                }
    }
    // The Mat made here only borrows the vector's memory, which goes on return; the clone owns its
    // values.
    return cv::Mat(static_cast<int>(values.size() / 4), 4, CV_32F, values.data()).clone();
}

platform::Result<std::unique_ptr<DnnObjectDetector>> DnnObjectDetector::Create(const std::filesystem::path& modelPath,
                                                                               Settings settings) {
    std::unique_ptr<DnnNetwork> net = TRY(DnnNetwork::Load(modelPath));
    std::unique_ptr<DnnObjectDetector> detector{new DnnObjectDetector(std::move(net), settings)};
    const cv::Mat blank(settings.inputHeight, settings.inputWidth, CV_8UC3, cv::Scalar::all(0));
    auto outputs = detector->Run(blank);
    if (!outputs) return platform::Error{"face detector " + modelPath.string() + ": " + outputs.error()};
    // Only the check matters here: the boxes decoded from the blank frame are thrown away.
    if (auto decoded = detector->Decode(*outputs, blank.size()); !decoded)
        return platform::Error{"face detector " + modelPath.string() + " does not return " +
                               std::to_string(detector->_priors.rows) +
                               " box regressions and scores: " + decoded.error()};
    return detector;
}

DnnObjectDetector::DnnObjectDetector(std::unique_ptr<DnnNetwork> net, Settings settings)
    : settings_(settings), _net(std::move(net)), _priors(BuildPriors(settings.inputWidth, settings.inputHeight)) {}

platform::Result<std::vector<cv::Mat>> DnnObjectDetector::Run(const cv::Mat& rgbFrame) {
    cv::Mat resized;
    // The aspect ratio is not kept. Decode makes up for it by scaling x with the frame's width and
    // y with its height.
    cv::resize(rgbFrame, resized, cv::Size(settings_.inputWidth, settings_.inputHeight), 0, 0, cv::INTER_LINEAR);
    // The blob step starts from BGR, so turning swapRb on hands the network RGB again.
    cv::cvtColor(resized, resized, cv::COLOR_RGB2BGR);
    const cv::Mat blob =
        cv::dnn::blobFromImage(resized, settings_.scale, resized.size(), settings_.mean, settings_.swapRb, false);
    return _net->Forward(blob);
}

platform::Result<DnnObjectDetector::Candidates> DnnObjectDetector::Decode(const std::vector<cv::Mat>& outputs,
                                                                          cv::Size frameSize) const {
    const int n = _priors.rows;
    if (outputs.size() != 2)
        return platform::Error{std::to_string(outputs.size()) + (outputs.size() == 1 ? " output" : " outputs") +
                               ", not 2 (box regressions, class scores)"};
    const cv::Mat& regressions = outputs[0];
    const cv::Mat& classes = outputs[1];
    if (regressions.depth() != CV_32F || classes.depth() != CV_32F)
        return platform::Error{"outputs that are not float"};
    // Compares total counts, so leading dimensions of 1 do not matter. With 4420 priors the tables
    // need 17680 and 8840 values.
    auto sized = [n](const cv::Mat& table, const char* what, int perPrior) -> platform::Status {
        if (table.total() == static_cast<size_t>(n) * perPrior) return {};
        return platform::Error{std::string(what) + " of " + std::to_string(table.total()) + " values, not " +
                               std::to_string(n * perPrior) + " (" + std::to_string(perPrior) + " per prior)"};
    };
    TRY(sized(regressions, "box regressions", 4));
    TRY(sized(classes, "class scores", 2));
    if (!regressions.isContinuous() || !classes.isContinuous())
        return platform::Error{"outputs not in one piece of memory"};
    const float* reg = regressions.ptr<float>();
    const float* cls = classes.ptr<float>();
    const float* priors = _priors.ptr<float>();
    const float wf = static_cast<float>(frameSize.width);
    const float hf = static_cast<float>(frameSize.height);
    Candidates found;
    for (int i = 0; i < n; ++i) {
        const float score = RowOf<ClassScores>(cls, i).face;
        // NaN compares false, so a broken score never passes the threshold.
        if (!(score > settings_.confThreshold)) continue;
        const auto p = RowOf<Prior>(priors, i);
        const auto r = RowOf<BoxRegression>(reg, i);
        // For a prior with centre 0.5 and width 0.1, dx = 1 and dw = 1 give a centre of 1 * 0.1 *
        // 0.1 + 0.5 = 0.51 and a width of exp(0.2) * 0.1 = 0.122. In a frame 640 wide the box
        // starts at about 287 and is about 79 wide, including the added pixel. Boxes are not
        // clipped, so they can reach outside the frame.
        const float cx = r.dx * CenterVariance * p.w + p.cx;
        const float cy = r.dy * CenterVariance * p.h + p.cy;
        const float w = std::exp(r.dw * SizeVariance) * p.w;
        const float h = std::exp(r.dh * SizeVariance) * p.h;
        const float x1 = cx - w / 2, y1 = cy - h / 2;
        const float x2 = x1 + w, y2 = y1 + h;
        const cv::Rect2f box(x1 * wf, y1 * hf, x2 * wf - x1 * wf + 1, y2 * hf - y1 * hf + 1);
        // The exponential can overflow to infinity, and Detect later casts these values to int,
        // which is undefined for anything not finite.
        if (!std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.width) || !std::isfinite(box.height))
            continue;
        found.boxes.push_back(box);
        found.scores.push_back(score);
    }
    return found;
}

platform::Result<DnnObjectDetector::Candidates> DnnObjectDetector::FindCandidates(const cv::Mat& rgbFrame) {
    const std::vector<cv::Mat> outputs = TRY(Run(rgbFrame));
    return Decode(outputs, rgbFrame.size());
}

// An unusable frame, a failed run and a frame without faces all return an empty list, so callers
// cannot tell them apart.
std::vector<cv::Rect> DnnObjectDetector::Detect(const cv::Mat& rgbFrame) {
    std::vector<cv::Rect> faces;
    if (rgbFrame.empty() || rgbFrame.type() != CV_8UC3) return faces;
    auto candidates = FindCandidates(rgbFrame);
    if (!candidates) {
        // The same network fails the same way frame after frame: once is enough in the log.
        if (!failureLogged_.exchange(true)) platform::Log::Warning("face detector: " + candidates.error());
        return faces;
    }
    const auto& [boxes, scores] = *candidates;
    if (boxes.empty()) return faces;
    // NMSBoxes has no overload for float rectangles. The order is unchanged, so the indices it
    // returns also fit boxes.
    std::vector<cv::Rect2d> rects(boxes.begin(), boxes.end());
    std::vector<int> kept;
    cv::dnn::NMSBoxes(rects, scores, settings_.confThreshold, settings_.nmsThreshold, kept);
    // Indices come best score first, so the strongest face leads the list. The casts cut toward
    // zero: 287.9 becomes 287 and -0.5 becomes 0.
    for (int i : kept)
        faces.emplace_back(static_cast<int>(boxes[i].x), static_cast<int>(boxes[i].y), static_cast<int>(boxes[i].width),
                           static_cast<int>(boxes[i].height));
    return faces;
}

}  // namespace BrushDetection
