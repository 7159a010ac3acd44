#include "detection/FaceAngleSolver.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include "FakeFace.h"
#include "RealFaces.h"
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

// Real faces at several sizes and places: the first solve after a reset must put each in front
// of the camera at a depth the search step accepts. The plain solve without a guess lands about
// half of them behind the camera (it fits the landmarks as well there); the table must hold such
// faces, or it would not test the mend. A face photographed from the front, centred, reads near
// frontal: yaw and roll within a few degrees; pitch tips forward by 10 to 40 degrees, from the
// display offset (it raises every point) and because the landmark network puts the jaw's ends
// lower than the head model's (the most on the smallest faces).
TEST(FaceAngleSolverTest, RealFacesAreSolvedInFrontOfTheCameraAndReadAsFrontal) {
    if (!std::filesystem::exists(realfaces::PhotoRoot)) GTEST_SKIP() << "opencv-doc is not installed";
    FaceModels* models = realfaces::Models();
    ASSERT_NE(models, nullptr);
    int solved = 0, plainBehind = 0;
    for (const auto& photo : realfaces::Photos()) {
        const cv::Mat rgb = realfaces::LoadRgb(photo);
        ASSERT_FALSE(rgb.empty()) << photo.file;
        for (const auto& place : realfaces::Placements()) {
            const std::string where = std::string(photo.file) + " at " + std::to_string(place.share) + " (" +
                                      std::to_string(place.offset.x) + ", " + std::to_string(place.offset.y) + ")";
            const auto landmarks =
                realfaces::SearchLandmarks(*models, realfaces::StillFrame(rgb, photo.face, place.share, place.offset));
            ASSERT_EQ(landmarks.size(), 68u) << where;
            ARConfig config({288, 352}, realfaces::ArOffset, {1080, 1920});
            FaceAngleSolver solver(config);
            cv::Mat rvec, tvec;
            cv::solvePnP(FaceAngleSolver::ObjectPoints(), FaceAngleSolver::ImagePoints(landmarks, realfaces::ArOffset),
                         cv::Mat(solver.CameraMatrix()), cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_ITERATIVE);
            plainBehind += tvec.at<double>(2) < 0;
            const cv::Vec3f a = PoseMath::Signed(solver.GetFrontalFaceAngles(landmarks));
            solver.ApplyARTransform();
            const float z = config.ARLocalPosition()[2];
            EXPECT_TRUE(z > 200 && z < 1100) << where << ": depth " << z;
            if (photo.frontal && place.offset == cv::Point2d(0, 0)) {
                EXPECT_LT(std::abs(a[1]), 20) << where << ": yaw";
                EXPECT_LT(std::abs(a[2]), 20) << where << ": roll";
                EXPECT_TRUE(a[0] > -45 && a[0] < 5) << where << ": pitch " << a[0];
            }
            ++solved;
        }
    }
    EXPECT_GT(plainBehind, solved / 4) << "faces the plain solve puts behind the camera";
}
