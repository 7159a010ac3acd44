#pragma once

#include <opencv2/core/mat.hpp>

#include "platform/camera/Resolution.h"

namespace platform::camera {

// The frame layout of a phone's front camera held upright: the sensor is landscape, so the
// upright picture arrives turned a quarter counter-clockwise and is reported with angle 90
// (turn it clockwise to stand it up).
class PhoneSensorLayout {
public:
    static constexpr Resolution SensorResolution{352, 288};
    static constexpr int RotationAngle = 90;

    // Crops the upright RGBA picture to 9:11 around its centre, scales it to 288 x 352 and turns
    // it into the 352 x 288 sensor layout.
    static cv::Mat FromUpright(const cv::Mat& uprightRgba);
};

}  // namespace platform::camera
