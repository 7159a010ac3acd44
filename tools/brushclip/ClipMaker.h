#pragma once

#include <opencv2/core.hpp>

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/base/Result.h"

namespace BrushDetection {
class FaceModels;
}

namespace brushclip {

// A face in its photo: the face detector's box, which sets the face's size and place in the
// clip, and the centre of its lips, where a talking clip moves the mouth. The box alone misses
// the mouth of a face turned aside or tilted, and a mouth drawn on the cheek talks where the
// photo's own mouth stays still.
struct PhotoFace {
    cv::Rect box;
    cv::Point2d mouth;
};

// The face of a box alone, its mouth where a detector face box usually has it: centred, about
// four fifths down.
PhotoFace FaceOfBox(const cv::Rect& box);

// The face in the box, its mouth read by the landmark network on the box enlarged as the face
// search enlarges it; the box's usual mouth place when the network gives no answer.
PhotoFace FaceInBox(BrushDetection::FaceModels& models, const cv::Mat& photoRgb, const cv::Rect& box);

// The largest face the face detector finds in the photo, with its mouth; none when it finds none.
std::optional<PhotoFace> FindLargestFace(BrushDetection::FaceModels& models, const cv::Mat& photoRgb);

// What the clip shows in front of the face.
enum class ClipKind {
    BRUSHING,  // a toothbrush held by a hand, scrubbing sideways by the mouth at about 3 Hz
    STILL,     // the face alone, unmoving
    TALKING,   // the mouth opening and closing, no hand
    FOREHEAD,  // the brushing clip's hand and brush, scrubbing at the forehead instead
};

// Another face in view, behind the clip's own (a parent looking over the child's shoulder): a
// face photo placed as the clip's face is, shown where the clip's face does not cover it.
struct Neighbour {
    cv::Mat photoRgb;
    PhotoFace face;
    double faceShare = 0.3;
    cv::Point2d faceOffset{0, 0};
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
    // Dim light: every pixel (face, hand and brush alike) scaled by this, then sensor noise of
    // this standard deviation in grey levels (the same noise for the same clip).
    double brightness = 1;
    double noise = 0;
    std::optional<Neighbour> neighbour;
};

// Makes the clip's upright RGBA frames from a face photo (RGB) and the face in it. By default the
// face is scaled to a bit under half the frame's width, as a child at arm's length from a phone.
std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const PhotoFace& face, const ClipSettings& settings);
// The same for a face box alone (FaceOfBox).
std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const cv::Rect& face, const ClipSettings& settings);

// Writes the frames as frame_0000.png ... into the folder (created if missing).
platform::Status WriteFrames(const std::vector<cv::Mat>& rgbaFrames, const std::filesystem::path& folder);

}  // namespace brushclip
