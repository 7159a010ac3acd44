/*
 * Turns a face's 2D landmarks into a 3D head pose and publishes it, smoothed, to the AR
 * configuration. GetFrontalFaceAngles picks six image points, solves the pose from the previous
 * solution when that is usable, and feeds the smoothers either the new pose or a retained one.
 * ApplyARTransform then writes the smoothed pose out, so it belongs after an estimate or after
 * ApplyTemplateTransform, which feeds a retained pose without solving. The rotation and
 * translation vectors carry over between calls as the next starting guess, until Reset or an
 * OpenCV error releases them.
 */
#include "detection/FaceAngleSolver.h"

#include <opencv2/calib3d.hpp>

#include <cmath>

namespace BrushDetection {

FaceAngleSolver::FaceAngleSolver(ARConfig& config)
    : _arConfig(config),
      _imageWidth(config.FrameSize.width),
      _imageHeight(config.FrameSize.height),
      _arOffset(config.AROffset) {
    // The focal length is taken as the longer frame side and the optical centre as the frame's
    // middle. For a 288 x 352 frame that is f = 352 and centre (144, 176).
    const double w = _imageWidth, h = _imageHeight, f = std::max(w, h);
    _camMatrix = cv::Matx33d(f, 0, w / 2, 0, f, h / 2, 0, 0, 1);
    // An OpenGL-style projection with the same focal length as the camera matrix, so
    // IsInsideViewVolume judges a pose by the camera it was solved with. The two centre terms come
    // out as 0 because the optical centre is the exact middle.
    cv::Matx44f p = cv::Matx44f::zeros();
    p(0, 0) = static_cast<float>(2 * f / w);
    p(0, 2) = static_cast<float>(1 - 2 * (w / 2) / w);
    p(1, 1) = static_cast<float>(2 * f / h);
    p(1, 2) = static_cast<float>(2 * (h / 2) / h - 1);
    p(2, 2) = -(Far + Near) / (Far - Near);
    p(2, 3) = -2 * Far * Near / (Far - Near);
    p(3, 2) = -1;
    // OpenCV poses have positive z in front of the camera, while this projection looks along
    // negative z. Flipping z first makes the clip w equal to the depth.
    const cv::Matx44f invertZ(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    vp_ = p * invertZ;
    _arPositionBuffer = config.ARLocalPosition();
    Reset();
}

const std::vector<cv::Point3f>& FaceAngleSolver::ObjectPoints() {
    // The order must match ImagePoints, since solvePnP pairs the two lists by index;
    // FacingCameraGuess also relies on points 4 and 5 being the widest pair, 158 mm apart.
    static const std::vector<cv::Point3f> points = {{-34, 90, 83}, {34, 90, 83},  {0, 50, 117},
                                                    {0, 32, 97},   {-79, 90, 10}, {79, 90, 10}};
    return points;
}

std::vector<cv::Point2f> FaceAngleSolver::ImagePoints(const std::vector<cv::Point2f>& l, cv::Point2f offset) {
    // The first two points are the midpoints of a pair of eye landmarks each. The highest index
    // read is 46, so the caller checks the landmark count first.
    return {(l[38] + l[41]) * 0.5f + offset,
            (l[43] + l[46]) * 0.5f + offset,
            l[30] + offset,
            l[33] + offset,
            l[0] + offset,
            l[16] + offset};
}

// Enlarges the frame size to match the screen's shape and returns the view angle along the side
// chosen by comparing the screen-to-frame ratios. For a 288 x 352 frame on a 1080 x 1920 screen,
// wa = 1512 and ha = 2448, so 5.25 < 6.95 chooses the width, s is about 1.62, the image becomes
// 466 x 569 and the angle is about 67 degrees.
float FaceAngleSolver::CalibrateCamera() {
    const double w = _imageWidth, h = _imageHeight;
    const double W = _arConfig.ScreenSize.width, H = _arConfig.ScreenSize.height;
    const double wa = 1.5 * w + W, ha = 1.5 * h + H;
    _arConfig.OrthographicRatio.store(static_cast<float>(w * ha / wa * 0.5));
    const bool byWidth = wa / w < ha / h;
    const double s = byWidth ? ha / wa : 1.0;
    const cv::Size imageSize(static_cast<int>(w * s), static_cast<int>(h * s));
    _arConfig.ImageWidth.store(imageSize.width);
    _arConfig.ImageHeight.store(imageSize.height);
    double fovx = 0, fovy = 0, focal = 0, aspect = 0;
    cv::Point2d principal;
    // The two zeros are the sensor's physical size, which affects just the focal length and
    // principal point outputs, not used here. The angles come back in degrees.
    cv::calibrationMatrixValues(cv::Mat(_camMatrix), imageSize, 0, 0, fovx, fovy, focal, principal, aspect);
    const double f = std::max(w, h);
    const double iw = imageSize.width, ih = imageSize.height;
    // The camera matrix keeps the centre of the unscaled frame, so for an enlarged image the angle
    // is the sum of two unequal halves. The fraction replaces that sum with 2 * atan(size / 2f),
    // the angle of an image centred on the axis; with s = 1 it is 1.
    const double fov = byWidth
                           ? fovx * 2 * std::atan(iw / (2 * f)) / (std::atan2(w / 2, f) + std::atan2(iw - w / 2, f))
                           : fovy * 2 * std::atan(ih / (2 * f)) / (std::atan2(h / 2, f) + std::atan2(ih - h / 2, f));
    return static_cast<float>(fov);
}

bool FaceAngleSolver::IsInsideViewVolume(const cv::Vec3d& t) const {
    const cv::Vec4f v =
        vp_ * cv::Vec4f(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]), 1);
    // Here w is the depth, so a zero depth would divide by zero; it counts as inside, and Solve
    // rejects it through its own z > 0 test.
    if (v[3] == 0) return true;
    for (int i = 0; i < 3; ++i) {
        // Depths 1 and 3000 map to -1 and 1. A point behind the camera ends above 1, for example
        // about 1.005 at z = -500, so the same range test refuses it.
        const float n = v[i] / v[3];
        if (n < -1 || n > 1) return false;
    }
    return true;
}

cv::Vec3d FaceAngleSolver::FacingCameraGuess(const std::vector<cv::Point2f>& imagePoints, const cv::Matx33d& camera,
                                             cv::Mat& rvec) {
    // The head model turned half a turn about x (its y up, its nose toward the camera), as far
    // away as the ear-to-ear span of the model (points 4 and 5) needs to look as wide as it does.
    rvec = (cv::Mat_<double>(3, 1) << CV_PI, 0, 0);
    const auto& model = ObjectPoints();
    const double modelSpan = cv::norm(model[5] - model[4]);
    // The floor of one pixel keeps the depth finite when the two points coincide. With f = 352 and
    // points 60 px apart the depth is 352 * 158 / 60, about 927 mm.
    const double imageSpan = std::max(1.0, static_cast<double>(cv::norm(imagePoints[5] - imagePoints[4])));
    const double f = camera(0, 0), depth = f * modelSpan / imageSpan;
    cv::Point2d centre(0, 0);
    for (const auto& p : imagePoints) centre += cv::Point2d(p);
    centre *= 1.0 / static_cast<double>(imagePoints.size());
    // Projects the mean of the image points back to that depth, which places the model's origin
    // roughly on the face; the solver refines it from there.
    return {(centre.x - camera(0, 2)) * depth / f, (centre.y - camera(1, 2)) * depth / f, depth};
}

void FaceAngleSolver::Solve(bool useGuess) {
    const auto& objects = ObjectPoints();
    cv::solvePnP(objects, _imagePoints, _camMatrix, cv::noArray(), _rvec, _tvec, useGuess, cv::SOLVEPNP_ITERATIVE);
    const cv::Vec3d solved(_tvec.at<double>(0), _tvec.at<double>(1), _tvec.at<double>(2));
    if (std::isfinite(solved[2]) && solved[2] > 0 && IsInsideViewVolume(solved)) return;
    // The solve without a guess starts from a linear estimate that often settles on the mirror
    // pose behind the camera (about half of real faces), which fits the landmarks as well as the
    // true one, and now and then on one far beyond the far plane. A face the camera sees is in
    // its view volume: solve again from a pose facing the camera.
    const cv::Vec3d t = FacingCameraGuess(_imagePoints, _camMatrix, _rvec);
    _tvec = (cv::Mat_<double>(3, 1) << t[0], t[1], t[2]);
    cv::solvePnP(objects, _imagePoints, _camMatrix, cv::noArray(), _rvec, _tvec, true, cv::SOLVEPNP_ITERATIVE);
}

std::optional<FaceAngleSolver::PoseM> FaceAngleSolver::EstimateTransformationM() {
    try {
        // After a reset there is no earlier pose, so a first solve fills both vectors before they
        // are read. A later call starts from the previous frame's solution if it is still in view.
        if (_rvec.empty() || _tvec.empty()) Solve(false);
        const cv::Vec3d t(_tvec.at<double>(0), _tvec.at<double>(1), _tvec.at<double>(2));
        const bool solvedBefore = std::isfinite(t[2]) && IsInsideViewVolume(t);
        Solve(solvedBefore);
        if (!std::isfinite(t[2])) return std::nullopt;
    } catch (const cv::Exception&) {
        // Releasing both vectors makes the next call start without a guess instead of from
        // whatever the failed solve left.
        _rvec.release();
        _tvec.release();
        return std::nullopt;
    }
    cv::Matx33d r;
    cv::Rodrigues(_rvec, r);
    const cv::Vec3d t(_tvec.at<double>(0), _tvec.at<double>(1), _tvec.at<double>(2));
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(t[i])) return std::nullopt;
    // Camera axes (x right, y down, z forward) to the renderer's (y up), and the model's z
    // flipped: M = invertY * [R t] * invertZ.
    PoseM m;
    // Forward is the third column of M and up the second. For a head facing the camera upright, R
    // is diag(1, -1, -1), which gives forward (0, 0, 1) and up (0, 1, 0).
    m.translation = cv::Vec3f(static_cast<float>(t[0]), static_cast<float>(-t[1]), static_cast<float>(t[2]));
    m.forward = cv::Vec3f(static_cast<float>(-r(0, 2)), static_cast<float>(r(1, 2)), static_cast<float>(-r(2, 2)));
    m.up = cv::Vec3f(static_cast<float>(r(0, 1)), static_cast<float>(-r(1, 1)), static_cast<float>(r(2, 1)));
    return m;
}

// The smoothers advance together, one sample each per pose, so position and rotation describe the
// same span of frames.
void FaceAngleSolver::Feed(const PoseM& pose) {
    _translationLandmarkSmoother.Add(pose.translation[0], pose.translation[1]);
    _translationP3PSmoother.Add(pose.translation[2]);
    _rotationFSmoother.Add(pose.forward[0], pose.forward[1], pose.forward[2]);
    _rotationUSmoother.Add(pose.up[0], pose.up[1], pose.up[2]);
}

cv::Vec3f FaceAngleSolver::GetFrontalFaceAngles(const std::vector<cv::Point2f>& landmarks) {
    auto smoothedAngles = [this] {
        return PoseMath::EulerDegrees(
            PoseMath::LookRotation({_rotationFSmoother.X(), _rotationFSmoother.Y(), _rotationFSmoother.Z()},
                                   {_rotationUSmoother.X(), _rotationUSmoother.Y(), _rotationUSmoother.Z()}));
    };
    if (landmarks.size() < 68) return smoothedAngles();
    _imagePoints = ImagePoints(landmarks, _arOffset);
    const auto m = EstimateTransformationM();
    if (!m) return smoothedAngles();
    const cv::Vec3f a = PoseMath::Signed(PoseMath::EulerDegrees(PoseMath::LookRotation(m->forward, m->up)));
    // A buffer of practically zero length means no angles have been stored yet; taking the current
    // ones makes the first jump zero.
    if (_angleBuffer.dot(_angleBuffer) < 1e-10f) _angleBuffer = a;
    // Guarantees that the fallback below has a pose to peek at.
    if (_rollbackTransformMQueue.Empty()) _rollbackTransformMQueue.Enqueue(*m);
    const cv::Vec3f jump = a - _angleBuffer;
    // The limit is a squared length, so a combined change of about 7.1 degrees counts as a jump: 8
    // degrees on one axis gives 64 and is held back, 5 and 4 on two axes give 41 and pass.
    if (_translationP3PSmoother.LastValue() != 0 && jump.dot(jump) >= 50) {
        Feed(_rollbackTransformMQueue.Peek());
    } else {
        _rollbackTransformMQueue.Enqueue(*m);
        Feed(*m);
    }
    // Stored even after a jump, so a real quick turn is held back for one frame and accepted once
    // the next estimate agrees with it. The caller gets the raw angles, not the smoothed ones.
    _angleBuffer = a;
    return a;
}

void FaceAngleSolver::ApplyARTransform() {
    const ARConfig::Pose previous = _arConfig.GetPose();
    _arPositionBuffer = previous.localPosition;
    ARConfig::Pose pose;
    const SmoothedPoint xy = _translationLandmarkSmoother.Smoothed();
    pose.localPosition = cv::Vec3f(xy.x, xy.y, _translationP3PSmoother.CurrentValue());
    pose.localRotation =
        PoseMath::LookRotation({_rotationFSmoother.X(), _rotationFSmoother.Y(), _rotationFSmoother.Z()},
                               {_rotationUSmoother.X(), _rotationUSmoother.Y(), _rotationUSmoother.Z()});
    _arConfig.SetPose(pose);
    // Counts successive calls whose published depth is exactly the same as before, a sign that the
    // pose has stopped updating. FaceDetector gives up on the face at 10.
    _invalidPositionCounter = pose.localPosition[2] != _arPositionBuffer[2] ? 0 : _invalidPositionCounter + 1;
}

void FaceAngleSolver::ApplyTemplateTransform() {
    // With no retained pose nothing is fed, and the smoothers keep their present values.
    if (!_rollbackTransformMQueue.Empty()) Feed(_rollbackTransformMQueue.Peek());
}

void FaceAngleSolver::Reset() {
    _translationLandmarkSmoother.Clear();
    _translationP3PSmoother.Clear();
    _rotationFSmoother.Clear();
    _rotationUSmoother.Clear();
    _rollbackTransformMQueue.Clear();
    _invalidPositionCounter = 0;
    // Empty vectors are what EstimateTransformationM takes as the sign to solve without a guess.
    _rvec.release();
    _tvec.release();
}

}  // namespace BrushDetection
