#pragma once

#include <opencv2/core.hpp>

#include "detection/ARConfig.h"
#include "platform/base/Math.h"

namespace game {

// Where a point fixed to the head lands on the canvas: the head pose published by the face
// solver (renderer axes: x right, y up, z away from the camera, in head-model units) seen
// through the solver's own camera matrix (focal length max(w, h), centre of the frame), then
// the camera frame as it lies on the canvas.
class ARProjection {
public:
    // The portrait camera frame on the canvas: its centre (canvas units, y up) and the canvas
    // units one frame pixel covers.
    struct FrameOnCanvas {
        platform::Vec2 center{0, 0};
        float unitsPerPixel = 1.0f;
    };
    // An overlay's 2D stand-in: position (canvas units), the canvas units one head-model unit
    // covers there, and its turn about the view axis (degrees, counter-clockwise).
    struct Placement {
        platform::Vec2 position{0, 0};
        float unitsPerModelUnit = 0;
        float rotation = 0;
        // False when the point is not in front of the camera (no pose yet).
        bool visible = false;
    };

    ARProjection(cv::Size2f frameSize, cv::Point2f arOffset) : frameSize_(frameSize), arOffset_(arOffset) {}

    // The frame pixel (x right, y down) of a head-model point, none behind the camera.
    bool ToFrame(const BrushDetection::ARConfig::Pose& pose, cv::Vec3f local, cv::Point2f& pixel) const;
    Placement Place(const BrushDetection::ARConfig::Pose& pose, cv::Vec3f local, const FrameOnCanvas& frame) const;

    cv::Size2f FrameSize() const { return frameSize_; }

private:
    cv::Size2f frameSize_;
    cv::Point2f arOffset_;
};

}  // namespace game
