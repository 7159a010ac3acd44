#pragma once

#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/base/Result.h"

namespace brushclip {

// What the clip shows in front of the face.
enum class ClipKind {
    BRUSHING,  // a toothbrush held by a hand, scrubbing sideways by the mouth at about 3 Hz
    STILL,     // the face alone, unmoving
    TALKING,   // the mouth opening and closing, no hand
    FOREHEAD,  // the brushing clip's hand and brush, scrubbing at the forehead instead
};

struct ClipSettings {
    ClipKind kind = ClipKind::BRUSHING;
    int frames = 150;
    double fps = 30;
    // Upright picture size (the portrait camera frame).
    cv::Size size{288, 352};
    double brushHz = 3;
    // Sideways travel of the brush head, pixels each way.
    double brushAmplitude = 20;
    // Head sway, pixels each way (none for a still clip).
    double swayAmplitude = 3;
    // The face's width as a share of the picture's width, and how far its centre sits from the
    // usual place (centred, slightly above the middle), pixels.
    double faceShare = 0.45;
    cv::Point2d faceOffset{0, 0};
};

// Makes the clip's upright RGBA frames from a face photo (RGB) and the face's box in it. By
// default the face is scaled to a bit under half the frame's width, as a child at arm's length
// from a phone.
std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const cv::Rect& face, const ClipSettings& settings);

// Writes the frames as frame_0000.png ... into the folder (created if missing).
platform::Status WriteFrames(const std::vector<cv::Mat>& rgbaFrames, const std::filesystem::path& folder);

}  // namespace brushclip
