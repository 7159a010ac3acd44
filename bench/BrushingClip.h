#pragma once

// The benches' brushing clip: brushclip's hand and brush scrubbing beside the mouth of OpenCV's
// sample face photo (opencv-doc), as upright RGBA frames of the 288 x 352 portrait camera
// picture at 30 a second.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <vector>

#include "tools/brushclip/ClipMaker.h"

namespace bench {

inline const std::filesystem::path ClipPhoto = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";

// Empty without opencv-doc.
inline std::vector<cv::Mat> BrushingClip(int frames) {
    const cv::Mat bgr = cv::imread(ClipPhoto.string());
    if (bgr.empty()) return {};
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    brushclip::ClipSettings settings;
    settings.frames = frames;
    return brushclip::MakeFrames(rgb, {145, 78, 146, 209}, settings);
}

}  // namespace bench
