#pragma once

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

#include "detection/ARConfig.h"
#include "detection/FixedSizeQueue.h"
#include "detection/ValueSmoother.h"

namespace BrushDetection {

// Head pose from six landmarks with solvePnP against a head model in millimetres: rejects a
// sudden jump by falling back to an earlier pose, smooths the pose and publishes it in ARConfig.
// The depth is the head's distance from the camera in millimetres.
class FaceAngleSolver {
public:
    static constexpr int RollBackBuffer = 5;
    static constexpr float Near = 1;
    static constexpr float Far = 3000;

    explicit FaceAngleSolver(ARConfig& config);

    // Vertical field of view for the AR camera, degrees; sets the config's orthographic ratio
    // and image size for the screen.
    float CalibrateCamera();
    // One pose estimate from the 68 landmarks; the Euler angles in degrees, each in (-180, 180]
    // for a fresh estimate, or the smoothed rotation's angles in [0, 360) when the solve gives
    // no pose.
    cv::Vec3f GetFrontalFaceAngles(const std::vector<cv::Point2f>& landmarks);
    void ApplyARTransform();
    void ApplyTemplateTransform();
    void Reset();

    int InvalidPositionCounter() const { return _invalidPositionCounter; }
    // True when the previous solution lies inside the camera's view volume.
    bool IsInsideViewVolume(const cv::Vec3d& translation) const;
    const cv::Matx33d& CameraMatrix() const { return _camMatrix; }
    static const std::vector<cv::Point3f>& ObjectPoints();
    // The six image points the solve uses, taken from the 68 landmarks and moved by the offset.
    static std::vector<cv::Point2f> ImagePoints(const std::vector<cv::Point2f>& landmarks, cv::Point2f offset);
    // A start for the solve: the head model facing the camera (rotation vector set in `rvec`)
    // at the depth and place that the six image points suggest; returns the translation.
    static cv::Vec3d FacingCameraGuess(const std::vector<cv::Point2f>& imagePoints, const cv::Matx33d& camera,
                                       cv::Mat& rvec);

private:
    // The pose in the renderer's axes: translation and the forward and up axes.
    struct PoseM {
        cv::Vec3f translation;
        cv::Vec3f forward;
        cv::Vec3f up;
    };
    std::optional<PoseM> EstimateTransformationM();
    // solvePnP of the current image points, from the current vectors when `useGuess`; a result
    // outside the view volume (behind the camera, beyond the far plane) or not finite is solved
    // again from FacingCameraGuess.
    void Solve(bool useGuess);
    void Feed(const PoseM& pose);

    ARConfig& _arConfig;
    float _imageWidth;
    float _imageHeight;
    cv::Point2f _arOffset;
    cv::Matx33d _camMatrix;
    cv::Matx44f vp_;
    std::vector<cv::Point2f> _imagePoints;
    cv::Mat _rvec;
    cv::Mat _tvec;
    PointSmoother _translationLandmarkSmoother{0.2f, 3};
    ValueSmoother _translationP3PSmoother{0.5f, 3};
    D3Smoother _rotationFSmoother{0.4f, 3};
    D3Smoother _rotationUSmoother{0.4f, 3};
    cv::Vec3f _angleBuffer{0, 0, 0};
    FixedSizeQueue<PoseM> _rollbackTransformMQueue{RollBackBuffer};
    int _invalidPositionCounter = 0;
    cv::Vec3f _arPositionBuffer{0, 0, 0};
};

}  // namespace BrushDetection
