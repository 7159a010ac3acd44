#include "detection/FaceDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "FakeFace.h"
#include "RealFaces.h"
#include "detection/BrushUtil.h"

using namespace BrushDetection;

namespace {
struct Rig {
    fakes::FakeFaceModels models;
    ARConfig config{{288, 352}, {0, 0}, {1080, 1920}};
    FaceDetector detector{config, models};
    cv::Mat frame = cv::Mat(352, 288, CV_8UC3);
    std::vector<bool> events;
    int resets = 0;
    Rig() {
        cv::randu(frame, 0, 255);
        models.landmarks = fakes::FrontalLandmarks({288, 352}, 400);
        models.faces = {cv::Rect(84, 60, 120, 150)};
        detector.FaceDetectAction = [this](bool f) { events.push_back(f); };
        detector.ResetAction = [this] { ++resets; };
    }
};
}  // namespace

TEST(FaceDetectorTest, AFaceFoundTwiceInPlaceIsTracked) {
    Rig rig;
    rig.detector.Detect(rig.frame);
    EXPECT_FALSE(rig.detector.IsFaceTracking());  // compared with (0, 0): only primes
    EXPECT_NEAR(rig.detector.GetFaceSize(), 144.0f / 288, 0.01f);
    rig.detector.Detect(rig.frame);
    ASSERT_TRUE(rig.detector.IsFaceTracking());
    EXPECT_NEAR(rig.config.ARLocalPosition()[2], 400, 5);
    const cv::Rect mouth = rig.detector.FaceTracking(rig.frame);
    EXPECT_GT(mouth.area(), 0);
    EXPECT_EQ(rig.events, std::vector<bool>{true});
}

// With several faces in view the child in front is followed: the largest face wholly inside the
// picture; one the picture's edge cuts only when no other is there; and the next face when the
// first one's eyes lie outside the frame's eye band.
TEST(FaceDetectorTest, OfSeveralFacesTheOneInFrontIsFollowed) {
    const cv::Rect big(60, 70, 200, 250), small(84, 60, 120, 150), cut(-60, 150, 150, 180), wide(60, 80, 160, 200);
    struct Row {
        const char* what;
        std::vector<cv::Rect> faces;
        cv::Rect followed;
        // Landmarks asked about this face's search region have their eyes at the frame's edge.
        std::optional<cv::Rect> eyesOut;
    };
    const Row rows[] = {
        {"the larger of two inside", {small, big}, big, {}},
        {"inside before a larger one cut by the edge", {cut, small}, small, {}},
        {"cut by the edge when alone", {cut}, cut, {}},
        {"the next when the first fails the eye band", {big, small}, small, big},
        {"the larger of the rest", {big, small, wide}, wide, big},
    };
    for (const Row& row : rows) {
        Rig rig;
        rig.models.faces = row.faces;
        const cv::Rect frame(0, 0, 288, 352);
        auto region = [&](const cv::Rect& face) {
            const cv::Rect b = BrushUtil::ScaleRect(face, 1.2f, frame);
            return BrushUtil::ScaleRect(b, 1.2f, frame);
        };
        rig.models.landmarksFor = [&](const cv::Rect& asked) {
            const bool out = row.eyesOut && asked == region(*row.eyesOut);
            return fakes::FrontalLandmarks({288, 352}, 400, out ? cv::Point2f(-110, 0) : cv::Point2f(0, 0));
        };
        rig.detector.Detect(rig.frame);
        EXPECT_NEAR(rig.detector.GetFaceSize(), BrushUtil::ScaleRect(row.followed, 1.2f, frame).width / 288.0f, 1e-4f)
            << row.what;
        rig.detector.Detect(rig.frame);
        EXPECT_TRUE(rig.detector.IsFaceTracking()) << row.what;
    }
    // No face passes: nothing is tracked.
    Rig rig;
    rig.models.faces = {big, small};
    rig.models.landmarks = fakes::FrontalLandmarks({288, 352}, 400, {-110, 0});
    rig.detector.Detect(rig.frame);
    rig.detector.Detect(rig.frame);
    EXPECT_FALSE(rig.detector.IsFaceTracking());
}

// A child about a metre from a desktop webcam (depth about 1,760 mm, a face box of about 40 px
// in the 288-wide frame) is found and tracked with a mouth region; a face much further away is
// not searched, and one that moves past the smallest box tracked is dropped.
TEST(FaceDetectorTest, AChildFurtherAwayIsTrackedWithinTheDepthWindow) {
    struct Row {
        double depth;
        bool tracked;
    };
    for (const Row row :
         {Row{400, true}, Row{1390, true}, Row{1760, true}, Row{1950, true}, Row{2100, false}, Row{3000, false}}) {
        Rig rig;
        rig.models.faces = {cv::Rect(120, 130, 50, 60)};
        rig.models.landmarks = fakes::FrontalLandmarks({288, 352}, row.depth);
        rig.detector.Detect(rig.frame);
        rig.detector.Detect(rig.frame);
        ASSERT_EQ(rig.detector.IsFaceTracking(), row.tracked) << row.depth;
        if (!row.tracked) continue;
        cv::Rect mouth;
        for (int i = 0; i < 5 && mouth.area() == 0; ++i) mouth = rig.detector.FaceTracking(rig.frame);
        EXPECT_GT(mouth.area(), 0) << row.depth;
        EXPECT_TRUE(rig.detector.IsFaceTracking()) << row.depth;
    }
    Rig rig;
    rig.models.landmarks = fakes::FrontalLandmarks({288, 352}, 1900);
    rig.detector.Detect(rig.frame);
    rig.detector.Detect(rig.frame);
    ASSERT_TRUE(rig.detector.IsFaceTracking());
    rig.models.landmarks = fakes::FrontalLandmarks({288, 352}, 2700);
    for (int i = 0; i < 10 && rig.detector.IsFaceTracking(); ++i) rig.detector.FaceTracking(rig.frame);
    EXPECT_FALSE(rig.detector.IsFaceTracking());
}

TEST(FaceDetectorTest, EstimatedTrackingGivesUpAfterABoundedNumberOfSteps) {
    Rig rig;
    rig.detector.Detect(rig.frame);
    rig.detector.Detect(rig.frame);
    ASSERT_TRUE(rig.detector.IsFaceTracking());
    // Eye corners that jump every frame are judged invalid landmarks: tracking falls back to the
    // stored face patches, and must not do so for good.
    const auto still = fakes::FrontalLandmarks({288, 352}, 400);
    auto moved = still;
    for (int i : {36, 39}) moved[i].x += 25;
    for (int i : {42, 45}) moved[i].x -= 25;
    int calls = 0;
    rig.models.landmarkScript = [&] { return calls++ % 2 ? still : moved; };
    int steps = 0;
    while (rig.detector.IsFaceTracking() && steps < 200) {
        rig.detector.FaceTracking(rig.frame);
        ++steps;
    }
    EXPECT_FALSE(rig.detector.IsFaceTracking());
    EXPECT_LE(steps, FaceDetector::MaxEstimatedSteps + 3);
    EXPECT_GE(steps, FaceDetector::MaxEstimatedSteps);  // ended by the bound, not by another failure
}

TEST(FaceDetectorTest, AFaceLostIsReportedAtTheThirdSearchAfterAFailure) {
    Rig rig;
    rig.detector.Detect(rig.frame);
    rig.detector.Detect(rig.frame);
    rig.detector.FaceTracking(rig.frame);
    ASSERT_EQ(rig.events, std::vector<bool>{true});
    cv::Mat other(352, 288, CV_8UC3);
    cv::randu(other, 0, 255);  // the template no longer matches
    EXPECT_EQ(rig.detector.FaceTracking(other), cv::Rect());
    EXPECT_FALSE(rig.detector.IsFaceTracking());
    rig.models.faces.clear();
    rig.detector.Detect(other);
    rig.detector.Detect(other);
    EXPECT_EQ(rig.events.size(), 1u);
    rig.detector.Detect(other);
    EXPECT_EQ(rig.events, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(rig.detector.GetFaceSize(), 0);
}

// Real faces, small and far off centre to large, each found twice in place: tracking starts.
TEST(FaceDetectorTest, RealFacesAtSeveralSizesAndPlacesStartTracking) {
    if (!std::filesystem::exists(realfaces::PhotoRoot)) GTEST_SKIP() << "opencv-doc is not installed";
    FaceModels* models = realfaces::Models();
    ASSERT_NE(models, nullptr);
    for (const auto& photo : realfaces::Photos()) {
        const cv::Mat rgb = realfaces::LoadRgb(photo);
        ASSERT_FALSE(rgb.empty()) << photo.file;
        for (const auto& place : realfaces::Placements()) {
            const cv::Mat frame = realfaces::StillFrame(rgb, photo.face, place.share, place.offset);
            ARConfig config({288, 352}, realfaces::ArOffset, {1080, 1920});
            FaceDetector detector(config, *models);
            detector.Detect(frame);
            detector.Detect(frame);
            const std::string where = std::string(photo.file) + " at " + std::to_string(place.share) + " (" +
                                      std::to_string(place.offset.x) + ", " + std::to_string(place.offset.y) + ")";
            EXPECT_TRUE(detector.IsFaceTracking()) << where;
            // The mouth region follows once the landmarks settle on the tracked box: within a third
            // of a second of camera frames (the smallest face far off centre takes eight).
            cv::Rect mouth;
            for (int i = 0; i < 10 && detector.IsFaceTracking() && mouth.area() == 0; ++i)
                mouth = detector.FaceTracking(frame);
            EXPECT_GT(mouth.area(), 0) << where;
        }
    }
}

// A late search on a worker poses faces and resets the head-pose solver (here every pose: the
// face is too far away) while the main thread resets detector and solver at a camera stop.
// Under ThreadSanitizer (scripts/tsan) an access of either outside the detector's lock fails.
TEST(FaceDetectorTest, AResetWithThePoseKeepsApartFromASearchOnAnotherThread) {
    Rig rig;
    rig.models.landmarks = fakes::FrontalLandmarks({288, 352}, 3000);
    std::atomic<bool> stop{false};
    std::thread search([&] {
        while (!stop) rig.detector.Detect(rig.frame);
    });
    for (int i = 0; i < 100; ++i) {
        rig.detector.ResetWithPose();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    stop = true;
    search.join();
    EXPECT_FALSE(rig.detector.IsFaceTracking());
    EXPECT_GT(rig.models.detectCalls.load(), 100);
}
