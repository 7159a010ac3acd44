/*
 * Crops, scales and then turns the picture, so the first two steps work in upright coordinates.
 */
#include "platform/camera/PhoneSensorLayout.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace platform::camera {

cv::Mat PhoneSensorLayout::FromUpright(const cv::Mat& uprightRgba) {
    const int w = uprightRgba.cols;
    const int h = uprightRgba.rows;
    // The largest 9:11 (width:height) rectangle that fits, rounded to whole pixels.
    int cropW = w;
    int cropH = h;
    // For 1280 x 720, 14080 > 6480 means too wide: cropW = 6485 / 11 = 589, the full height stays
    // and the crop starts at x = 345.
    if (w * 11 > h * 9) cropW = std::max(1, (h * 9 + 5) / 11);
    else cropH = std::max(1, (w * 11 + 4) / 9);
    const cv::Rect crop((w - cropW) / 2, (h - cropH) / 2, cropW, cropH);

    const cv::Size upright(SensorResolution.height, SensorResolution.width);
    // Area averaging avoids aliasing when shrinking; linear suits enlarging.
    const int interpolation = cropW > upright.width ? cv::INTER_AREA : cv::INTER_LINEAR;
    cv::Mat scaled;
    cv::resize(uprightRgba(crop), scaled, upright, 0, 0, interpolation);
    cv::Mat sensor;
    cv::rotate(scaled, sensor, cv::ROTATE_90_COUNTERCLOCKWISE);
    return sensor;
}

}  // namespace platform::camera
