#include "game/ARProjection.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The quaternion's rotation of v.
cv::Vec3f Rotate(const BrushDetection::Quaternion& q, cv::Vec3f v) {
    const cv::Vec3f u(q.x, q.y, q.z);
    const cv::Vec3f t = 2.0f * u.cross(v);
    return v + q.w * t + u.cross(t);
}

}  // namespace

bool ARProjection::ToFrame(const BrushDetection::ARConfig::Pose& pose, cv::Vec3f local, cv::Point2f& pixel) const {
    // Renderer axes: y up and z away from the camera; the solver's camera looks along +z.
    const cv::Vec3f p = pose.localPosition + Rotate(pose.localRotation, local);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !(p[2] > 1.0f)) return false;
    const float w = frameSize_.width, h = frameSize_.height, f = std::max(w, h);
    // The pose was solved on landmarks moved by the display offset; take it off again.
    pixel = {f * p[0] / p[2] + w * 0.5f - arOffset_.x, -f * p[1] / p[2] + h * 0.5f - arOffset_.y};
    return true;
}

ARProjection::Placement ARProjection::Place(const BrushDetection::ARConfig::Pose& pose, cv::Vec3f local,
                                            const FrameOnCanvas& frame) const {
    Placement placement;
    cv::Point2f at, across;
    // A step along the head's own x axis gives the scale and the turn there.
    constexpr float Step = 10.0f;
    if (!ToFrame(pose, local, at) || !ToFrame(pose, local + cv::Vec3f(Step, 0, 0), across)) return placement;
    auto toCanvas = [&](cv::Point2f pixel) {
        return platform::Vec2{frame.center.x + (pixel.x - frameSize_.width * 0.5f) * frame.unitsPerPixel,
                              frame.center.y - (pixel.y - frameSize_.height * 0.5f) * frame.unitsPerPixel};
    };
    placement.position = toCanvas(at);
    const platform::Vec2 d = toCanvas(across) - placement.position;
    placement.unitsPerModelUnit = std::sqrt(d.x * d.x + d.y * d.y) / Step;
    placement.rotation = std::atan2(d.y, d.x) * 180.0f / float(M_PI);
    placement.visible = true;
    return placement;
}

}  // namespace game
