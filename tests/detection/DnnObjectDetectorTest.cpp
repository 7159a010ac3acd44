/*
 * Exercises an object detector from its prior table to final pixel rectangles. Fixture networks
 * with scripted output pin the decoding, the overlap suppression and the errors, while the shipped
 * model is scored against labelled photos and video frames. Each detector comes from Create as a
 * result that must be checked before it is dereferenced, and Priors supplies the table against
 * which expected boxes and output sizes are worked out. Decode is also called directly with
 * hand-made tables, so bad shapes can be tried without a network that produces them.
 */
#include "detection/DnnObjectDetector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace BrushDetection;

TEST(DnnObjectDetectorTest, PriorTableForTheDetectorInput) {
    const cv::Mat priors = DnnObjectDetector::BuildPriors(160, 120);
    // Grid sizes round up: 20x15 cells with 3 priors, 10x8 with 2, 5x4 with 2 and 3x2 with 3 give
    // 900 + 160 + 40 + 18 = 1118.
    ASSERT_EQ(priors.rows, 1118);
    // A row is centre x, centre y, width, height, as fractions of the input. The first cell's
    // centre is 0.5 / 20 across and 0.5 / 15 down, and its prior is 10 px square: 10 / 160 =
    // 0.0625 wide.
    EXPECT_NEAR(priors.at<float>(0, 0), 0.025f, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 1), 0.5f / 15, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 2), 0.0625f, 1e-6);
    EXPECT_NEAR(priors.at<float>(0, 3), 10.0f / 120, 1e-6);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 0), 1);
    EXPECT_NEAR(priors.at<float>(1117, 1), 0.8f, 1e-6);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 2), 1);
    EXPECT_FLOAT_EQ(priors.at<float>(1117, 3), 1);
}

TEST(DnnObjectDetectorTest, AMissingModelIsAnError) {
    auto detector = DnnObjectDetector::Create("/nonexistent/model.onnx", {});
    EXPECT_FALSE(detector.ok());
}

namespace {
std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(BB_SOURCE_DIR) / "tests/detection/fixtures" / name;
}
}  // namespace

// The expected box is computed here from the prior table, so a change to the offset scales, the
// rounding or the prior order shows up as a different rectangle.
TEST(DnnObjectDetectorTest, DecodesAgainstThePriorsAndSuppressesOverlaps) {
    auto detector = DnnObjectDetector::Create(Fixture("face_fixture.onnx"), {});
    ASSERT_TRUE(detector.ok()) << detector.error();
    const cv::Mat frame(240, 320, CV_8UC3, cv::Scalar::all(90));
    const auto faces = (*detector)->Detect(frame);
    // Scripted: 0.9 (decoded with offsets), 0.8 overlapping it, 0.75 elsewhere, 0.69 and NaN.
    ASSERT_EQ(faces.size(), 2u);
    const cv::Mat& p = (*detector)->Priors();
    // Skips the 900 priors of the finest grid, then picks row 3, column 4 of the 10-wide grid,
    // second of its two priors: index 969.
    const int a = 900 + (3 * 10 + 4) * 2 + 1;
    // Centre offsets are scaled by 0.1 and by the prior's own size; the scripted offsets are 1
    // across and -1 down.
    const float cx = 1 * 0.1f * p.at<float>(a, 2) + p.at<float>(a, 0);
    const float cy = -1 * 0.1f * p.at<float>(a, 3) + p.at<float>(a, 1);
    // Sizes are decoded through an exponential with scale 0.2, so an offset of 0.5 widens the
    // prior by exp(0.1), about 1.105, and an offset of 0 keeps its height.
    const float w = std::exp(0.5f * 0.2f) * p.at<float>(a, 2), h = p.at<float>(a, 3);
    const float x1 = (cx - w / 2) * 320, y1 = (cy - h / 2) * 240;
    EXPECT_EQ(faces[0],
              cv::Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>((cx + w / 2) * 320 - x1 + 1),
                       static_cast<int>((cy + h / 2) * 240 - y1 + 1)));
    // The 64 px prior centred at (0.1, 0.4): boxes may reach past the frame's edge.
    EXPECT_NEAR(faces[1].x, -32, 1);
    EXPECT_NEAR(faces[1].y, 32, 1);
    // 64 px of the 160 px input is 128 px in the 320 px frame, and the size adds 1. The left edge
    // is 0.1 * 320 - 64 = -32.
    EXPECT_NEAR(faces[1].width, 129, 1);
    EXPECT_NEAR(faces[1].height, 129, 1);
}

// The landmark fixture is a loadable network, but its outputs are not a detector's; Create must
// report that before any frame is run.
TEST(DnnObjectDetectorTest, AnotherNetworkShapeIsRefusedAtLoad) {
    auto detector = DnnObjectDetector::Create(Fixture("landmark_fixture.onnx"), {});
    EXPECT_FALSE(detector.ok());
}

namespace {
const std::filesystem::path SampleRoot = "/usr/share/doc/opencv-doc";

// A labelled picture: a photo path, or "video@frame".
cv::Mat LoadSample(const std::string& key) {
    // For a video, the part after '@' is the index of the frame to seek to. A failed read leaves
    // the picture empty, which the caller asserts against.
    const auto at = key.find('@');
    if (at == std::string::npos) return cv::imread((SampleRoot / key).string(), cv::IMREAD_COLOR);
    cv::VideoCapture video((SampleRoot / key.substr(0, at)).string());
    video.set(cv::CAP_PROP_POS_FRAMES, std::stoi(key.substr(at + 1)));
    cv::Mat frame;
    video.read(frame);
    return frame;
}

// Intersection over union: two 10x10 boxes shifted by 5 share 50 of 150, about 0.33. Holding the
// intersection as a double keeps the division from truncating.
double Iou(const cv::Rect& a, const cv::Rect& b) {
    const double inter = (a & b).area();
    return inter / (a.area() + b.area() - inter);
}
}  // namespace

// The shipped face detector on the labelled faces of OpenCV's sample photos and video frames.
TEST(DnnObjectDetectorTest, TheShippedDetectorFindsRealFaces) {
    const auto model = std::filesystem::path(BB_SOURCE_DIR) / "assets/models/htK63w9vGAQHUMC6.bin";
    const auto labelsPath = std::filesystem::path(BB_SOURCE_DIR) / "tools/models/face_labels.json";
    if (!std::filesystem::exists(SampleRoot / "examples/data/messi5.jpg"))
        GTEST_SKIP() << "opencv-doc is not installed";
    auto detector = DnnObjectDetector::Create(model, {});
    ASSERT_TRUE(detector.ok()) << detector.error();
    std::ifstream in(labelsPath);
    const auto labels = nlohmann::json::parse(in);
    int faces = 0, found = 0, falsePositives = 0;
    for (const auto& [key, entry] : labels.items()) {
        const cv::Mat bgr = LoadSample(key);
        ASSERT_FALSE(bgr.empty()) << key;
        cv::Mat rgb;
        // OpenCV's readers return BGR, while the detector is given RGB here.
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        const auto boxes = (*detector)->Detect(rgb);
        std::vector<cv::Rect> truth, ignore;
        for (const auto& f : entry["faces"]) truth.emplace_back(f[0], f[1], f[2], f[3]);
        if (entry.contains("ignore"))
            for (const auto& f : entry["ignore"]) ignore.emplace_back(f[0], f[1], f[2], f[3]);
        std::vector<bool> matched(boxes.size(), false);
        for (const auto& t : truth) {
            ++faces;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (Iou(t, boxes[i]) >= 0.3) {
                    // The first box with enough overlap settles this face. A second box on the
                    // same face stays unmatched and counts as a false positive unless an ignore
                    // region covers it.
                    matched[i] = true;
                    ++found;
                    break;
                }
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (matched[i]) continue;
            bool ignored = false;
            // A box is excused when more than half of its own area lies in one ignore region: a
            // 40x40 box needs over 800 of its 1600 pixels there.
            for (const auto& g : ignore) ignored = ignored || (boxes[i] & g).area() * 2 > boxes[i].area();
            if (!ignored) {
                ++falsePositives;
                // Does not stop the test, so the remaining pictures are still scored and the
                // totals below are printed.
                ADD_FAILURE() << "false positive in " << key << " at " << boxes[i];
            }
        }
    }
    std::printf("face detector at 0.7: %d of %d labelled faces, %d false positives\n", found, faces, falsePositives);
    EXPECT_GE(found, faces * 8 / 10);
}

// Outputs that do not fit the priors are an error that says which table is wrong and how; a run
// with no box above the threshold is no candidate, not an error.
TEST(DnnObjectDetectorTest, DecodeSaysWhatIsWrongWithTheOutputs) {
    auto detector = DnnObjectDetector::Create(Fixture("face_fixture.onnx"), {});
    ASSERT_TRUE(detector.ok()) << detector.error();
    const int n = (*detector)->Priors().rows;
    // The reasons below spell out counts for 1118 priors, such as 4 * 1118 = 4472, so another
    // table size must stop the test here.
    ASSERT_EQ(n, 1118);
    // Builds a zero-filled table with a leading batch dimension of 1. Zero scores lie below the
    // threshold, so well-shaped tables decode to no boxes.
    auto table = [](int rows, int columns, int type) {
        const int shape[] = {1, rows, columns};
        return cv::Mat(3, shape, type, cv::Scalar(0));
    };
    struct Case {
        const char* what;
        std::vector<cv::Mat> outputs;
        const char* reason;  // empty: decoded
    };
    const Case cases[] = {
        {"no face", {table(n, 4, CV_32F), table(n, 2, CV_32F)}, ""},
        {"one table", {table(n, 4, CV_32F)}, "1 output, not 2 (box regressions, class scores)"},
        {"a prior short",
         {table(n - 1, 4, CV_32F), table(n, 2, CV_32F)},
         "box regressions of 4468 values, not 4472 (4 per prior)"},
        {"three classes",
         {table(n, 4, CV_32F), table(n, 3, CV_32F)},
         "class scores of 3354 values, not 2236 (2 per prior)"},
        {"doubles", {table(n, 4, CV_64F), table(n, 2, CV_32F)}, "outputs that are not float"},
    };
    for (const Case& c : cases) {
        auto decoded = (*detector)->Decode(c.outputs, {320, 240});
        if (c.reason[0] == '\0') {
            ASSERT_TRUE(decoded.ok()) << c.what << ": " << decoded.error();
            EXPECT_TRUE(decoded->boxes.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(decoded.ok()) << c.what;
        EXPECT_EQ(decoded.error(), c.reason) << c.what;
    }
}
