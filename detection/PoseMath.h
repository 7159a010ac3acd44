#pragma once

#include <opencv2/core.hpp>

namespace BrushDetection {

// A rotation as the renderer stores it.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

namespace PoseMath {

// The rotation whose forward (z) axis points along `forward` and whose up (y) axis is as close
// to `up` as the forward axis allows. Degenerate axes give the identity.
Quaternion LookRotation(cv::Vec3f forward, cv::Vec3f up);
// Euler angles in degrees, each in [0, 360), in the renderer's convention: the rotation turns
// about z first, then x, then y (q = qy * qx * qz).
cv::Vec3f EulerDegrees(const Quaternion& q);
// The rotation with those Euler angles (inverse of EulerDegrees).
Quaternion FromEulerDegrees(cv::Vec3f degrees);
// Each angle above 180 becomes angle - 360.
cv::Vec3f Signed(cv::Vec3f degrees);

}  // namespace PoseMath
}  // namespace BrushDetection
