#include "detection/FaceAngleSolver.h"

#include <gtest/gtest.h>

#include "FakeFace.h"
#include "detection/PoseMath.h"

using namespace BrushDetection;

TEST(FaceAngleSolverTest, EulerConventionTurnsAboutZThenXThenY) {
    const cv::Vec3f angles(10, 20, 30);
    const cv::Vec3f back = PoseMath::EulerDegrees(PoseMath::FromEulerDegrees(angles));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], angles[i], 1e-3);
    // A pure turn about y (looking to the side) reads as y only; x stays in [0, 360).
    const cv::Vec3f yaw = PoseMath::EulerDegrees(PoseMath::LookRotation({1, 0, 0}, {0, 1, 0}));
    EXPECT_NEAR(yaw[1], 90, 1e-3);
    const cv::Vec3f pitch = PoseMath::Signed(PoseMath::EulerDegrees(PoseMath::LookRotation({0, -1, 1}, {0, 1, 1})));
    EXPECT_NEAR(pitch[0], 45, 1e-3);
    EXPECT_NEAR(pitch[1], 0, 1e-3);
}

TEST(FaceAngleSolverTest, AFrontalFaceFourHundredMillimetresAwayIsPosedThere) {
    ARConfig config({288, 352}, {0, 0}, {1080, 1920});
    FaceAngleSolver solver(config);
    const auto landmarks = fakes::FrontalLandmarks({288, 352}, 400);
    const cv::Vec3f a = solver.GetFrontalFaceAngles(landmarks);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 0, 0.5);
    solver.ApplyARTransform();
    EXPECT_NEAR(config.ARLocalPosition()[2], 400, 2);
    EXPECT_TRUE(solver.IsInsideViewVolume({0, 0, 400}));
    EXPECT_FALSE(solver.IsInsideViewVolume({0, 0, 0.5}));
}

TEST(FaceAngleSolverTest, CalibrationForAPhoneScreen) {
    ARConfig config({288, 352}, {0, 0}, {1080, 1920});
    FaceAngleSolver solver(config);
    const float fov = solver.CalibrateCamera();
    EXPECT_NEAR(config.OrthographicRatio.load(), 233.142857f, 1e-3);
    EXPECT_EQ(config.ImageWidth.load(), static_cast<int>(288 * 2448.0 / 1512));
    EXPECT_GT(fov, 0);
}
