#include "detection/FaceDetector.h"

#include <gtest/gtest.h>

#include "FakeFace.h"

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

TEST(FaceDetectorTest, AFaceFoundTwiceInPlaceIsTrackedAndTheSmallerOfTwoIsFollowed) {
    Rig rig;
    rig.models.faces = {cv::Rect(20, 20, 200, 250), cv::Rect(84, 60, 120, 150)};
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
