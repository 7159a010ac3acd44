/*
 * Converts between a forward/up pair, a quaternion and Euler angles in degrees. LookRotation
 * builds three perpendicular axes and turns that matrix into a quaternion. EulerDegrees and
 * FromEulerDegrees share the order qy * qx * qz, so a change to it must be made in both.
 */
#include "detection/PoseMath.h"

#include <algorithm>
#include <cmath>

namespace BrushDetection::PoseMath {

namespace {
constexpr double Deg = 180.0 / CV_PI;

float Wrap360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360.0, which this takes back
    // to 0.
    if (d >= 360.0) d -= 360.0;
    return static_cast<float>(d);
}
}  // namespace

Quaternion LookRotation(cv::Vec3f forward, cv::Vec3f up) {
    const double fn = cv::norm(forward);
    if (!(fn > 1e-9)) return {};
    const cv::Vec3f z = forward / static_cast<float>(fn);
    cv::Vec3f x = up.cross(z);
    const double xn = cv::norm(x);
    // The cross product vanishes when up is zero or parallel to forward; the negated test also
    // catches NaN.
    if (!(xn > 1e-9)) return {};
    x /= static_cast<float>(xn);
    const cv::Vec3f y = z.cross(x);
    // Rotation matrix with columns x, y, z to a quaternion.
    const double m00 = x[0], m01 = y[0], m02 = z[0];
    const double m10 = x[1], m11 = y[1], m12 = z[1];
    const double m20 = x[2], m21 = y[2], m22 = z[2];
    const double trace = m00 + m11 + m22;
    double qw, qx, qy, qz;
    // Each branch divides by four times a component that is well away from zero. A half turn about
    // y has diagonal -1, 1, -1 and trace -1, so the m11 branch runs with s = 4 and gives qy = 1,
    // the rest 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

cv::Vec3f EulerDegrees(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const double sinX = std::clamp(2 * (w * x - y * z), -1.0, 1.0);
    const double ax = std::asin(sinX);
    double ay, az;
    if (std::fabs(sinX) > 0.99999) {
        // Gimbal lock: put all of the remaining turn into y.
        ay = std::atan2(2 * (x * z - w * y) * (sinX > 0 ? -1 : 1), 1 - 2 * (y * y + z * z));
        az = 0;
    } else {
        ay = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        az = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    }
    return {Wrap360(ax * Deg), Wrap360(ay * Deg), Wrap360(az * Deg)};
}

Quaternion FromEulerDegrees(cv::Vec3f degrees) {
    const double hx = degrees[0] / Deg / 2, hy = degrees[1] / Deg / 2, hz = degrees[2] / Deg / 2;
    const double cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy), cz = std::cos(hz),
                 sz = std::sin(hz);
    // qy * qx * qz
    const double w = cy * cx * cz + sy * sx * sz;
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

// 350 becomes -10, while exactly 180 stays 180.
cv::Vec3f Signed(cv::Vec3f degrees) {
    for (int i = 0; i < 3; ++i)
        if (degrees[i] > 180) degrees[i] -= 360;
    return degrees;
}

}  // namespace BrushDetection::PoseMath
