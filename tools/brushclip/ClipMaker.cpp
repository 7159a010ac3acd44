#include "tools/brushclip/ClipMaker.h"

#include <cmath>
#include <cstdio>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace brushclip {

namespace {
// The photo scaled so the face takes `share` of the width and placed so it sits centred,
// slightly above the middle, moved by `shift`.
cv::Mat PlaceFace(const cv::Mat& photo, const cv::Rect& face, cv::Size size, double share, cv::Point2d shift, cv::Rect2d& placedFace) {
    const double scale = share * size.width / face.width;
    const cv::Point2d faceCenter(face.x + face.width / 2.0, face.y + face.height / 2.0);
    const cv::Point2d target(size.width / 2.0 + shift.x, size.height * 0.42 + shift.y);
    const cv::Matx23d m(scale, 0, target.x - scale * faceCenter.x, 0, scale, target.y - scale * faceCenter.y);
    cv::Mat out;
    cv::warpAffine(photo, out, m, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    placedFace = cv::Rect2d(target.x - scale * face.width / 2, target.y - scale * face.height / 2, scale * face.width, scale * face.height);
    return out;
}

void DrawBrush(cv::Mat& rgb, cv::Point2d mouth, double faceWidth, double offset) {
    const double s = faceWidth / 130.0;
    const cv::Point2d head(mouth.x + offset, mouth.y);
    // Handle from the bristles out to the hand, a little downward.
    const cv::Point2d grip(head.x + 85 * s, head.y + 30 * s);
    cv::line(rgb, head, grip, cv::Scalar(40, 110, 230), static_cast<int>(std::round(11 * s)), cv::LINE_AA);
    cv::line(rgb, head, grip, cv::Scalar(150, 200, 250), static_cast<int>(std::round(3 * s)), cv::LINE_AA);
    // Bristles: white with grey tufts, so they carry texture for the flow.
    const cv::Rect bristles(static_cast<int>(head.x - 15 * s), static_cast<int>(head.y - 8 * s), static_cast<int>(30 * s), static_cast<int>(16 * s));
    cv::rectangle(rgb, bristles, cv::Scalar(245, 245, 245), cv::FILLED);
    for (int i = 0; i < 5; ++i) {
        const int x = bristles.x + static_cast<int>((3 + i * 6) * s);
        cv::line(rgb, {x, bristles.y}, {x, bristles.y + bristles.height}, cv::Scalar(150, 160, 175), std::max(1, static_cast<int>(2 * s)));
    }
    // The hand around the grip, with knuckle shading.
    cv::ellipse(rgb, grip, cv::Size(static_cast<int>(26 * s), static_cast<int>(20 * s)), 20, 0, 360, cv::Scalar(224, 172, 140), cv::FILLED, cv::LINE_AA);
    for (int k = 0; k < 3; ++k)
        cv::ellipse(rgb, grip + cv::Point2d((-12 + k * 10) * s, -8 * s), cv::Size(static_cast<int>(5 * s), static_cast<int>(4 * s)), 0, 0, 360,
                    cv::Scalar(190, 140, 112), cv::FILLED, cv::LINE_AA);
}

void DrawMouth(cv::Mat& rgb, cv::Point2d mouth, double faceWidth, double opening) {
    const double s = faceWidth / 130.0;
    const cv::Size lips(static_cast<int>(17 * s), static_cast<int>(std::max(1.0, (2 + 9 * opening) * s)));
    cv::ellipse(rgb, mouth, lips + cv::Size(static_cast<int>(3 * s), static_cast<int>(3 * s)), 0, 0, 360, cv::Scalar(170, 80, 85), cv::FILLED, cv::LINE_AA);
    cv::ellipse(rgb, mouth, lips, 0, 0, 360, cv::Scalar(60, 20, 25), cv::FILLED, cv::LINE_AA);
    if (opening > 0.3)
        cv::rectangle(rgb, cv::Rect(static_cast<int>(mouth.x - 9 * s), static_cast<int>(mouth.y - lips.height), static_cast<int>(18 * s), static_cast<int>(3 * s)),
                      cv::Scalar(235, 235, 230), cv::FILLED);
}
}  // namespace

std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const cv::Rect& face, const ClipSettings& settings) {
    std::vector<cv::Mat> frames;
    frames.reserve(settings.frames);
    const bool still = settings.kind == ClipKind::STILL;
    for (int i = 0; i < settings.frames; ++i) {
        const double t = i / settings.fps;
        const cv::Point2d sway = still ? cv::Point2d(0, 0)
                                       : cv::Point2d(settings.swayAmplitude * std::sin(2 * CV_PI * 0.4 * t),
                                                     0.6 * settings.swayAmplitude * std::sin(2 * CV_PI * 0.27 * t + 1));
        cv::Rect2d placed;
        cv::Mat rgb = PlaceFace(photoRgb, face, settings.size, settings.faceShare, sway + settings.faceOffset, placed);
        // Mouth of a detector face box: centred, about four fifths down; the forehead a fifth down.
        const cv::Point2d mouth(placed.x + placed.width / 2, placed.y + placed.height * 0.8);
        const double brushOffset = settings.brushAmplitude * std::sin(2 * CV_PI * settings.brushHz * t);
        if (settings.kind == ClipKind::BRUSHING)
            DrawBrush(rgb, mouth, placed.width, brushOffset);
        else if (settings.kind == ClipKind::FOREHEAD)
            DrawBrush(rgb, {mouth.x, placed.y + placed.height * 0.2}, placed.width, brushOffset);
        else if (settings.kind == ClipKind::TALKING)
            DrawMouth(rgb, mouth, placed.width, 0.5 + 0.5 * std::sin(2 * CV_PI * 4 * t));
        cv::Mat rgba;
        cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
        frames.push_back(rgba);
    }
    return frames;
}

platform::Status WriteFrames(const std::vector<cv::Mat>& rgbaFrames, const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return platform::Error{"cannot create " + folder.string() + ": " + ec.message()};
    for (size_t i = 0; i < rgbaFrames.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04zu.png", i);
        cv::Mat bgra;
        cv::cvtColor(rgbaFrames[i], bgra, cv::COLOR_RGBA2BGRA);
        if (!cv::imwrite((folder / name).string(), bgra)) return platform::Error{"cannot write " + (folder / name).string()};
    }
    return {};
}

}  // namespace brushclip
