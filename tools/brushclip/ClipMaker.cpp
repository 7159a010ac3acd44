/*
 * Turns a still photo of a face into the frames of a short made-up clip. FindLargestFace and
 * FaceInBox find the face and its mouth; MakeFrames then places the photo anew for each frame,
 * pastes a second face behind it if asked, draws a brush or a moving mouth, dims the picture and
 * converts it to RGBA. Motion and noise follow from the frame's index and the settings alone, so
 * the same input gives the same clip. Colours are in RGB order throughout, and WriteFrames swaps
 * them just before saving.
 */
#include "tools/brushclip/ClipMaker.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "detection/BrushUtil.h"
#include "detection/FaceModels.h"

namespace brushclip {

namespace {
// The lips' points of the 68.
constexpr int FirstMouthPoint = 48;

// The photo scaled so the face takes `share` of the width and placed so it sits centred,
// slightly above the middle, moved by `shift`; `placedFace` and `placedMouth` tell where the box
// and the mouth landed.
cv::Mat PlaceFace(const cv::Mat& photo, const PhotoFace& face, cv::Size size, double share, cv::Point2d shift,
                  cv::Rect2d& placedFace, cv::Point2d& placedMouth) {
    const cv::Rect& box = face.box;
    // A box 100 pixels wide, with a share of 0.45 in a frame 288 wide, is scaled by 0.45 * 288 /
    // 100 = 1.296.
    const double scale = share * size.width / box.width;
    const cv::Point2d faceCenter(box.x + box.width / 2.0, box.y + box.height / 2.0);
    const cv::Point2d target(size.width / 2.0 + shift.x, size.height * 0.42 + shift.y);
    // Maps a photo point p to scale * p + target - scale * faceCenter, so the centre of the face
    // lands exactly on the target.
    const cv::Matx23d m(scale, 0, target.x - scale * faceCenter.x, 0, scale, target.y - scale * faceCenter.y);
    cv::Mat out;
    // Where the photo does not reach, its edge pixels are repeated, so the frame gets no black
    // borders.
    cv::warpAffine(photo, out, m, size, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // The box and the mouth go through the same mapping as the pixels, so what is drawn at them
    // later stays on the face.
    placedFace = cv::Rect2d(target.x - scale * box.width / 2, target.y - scale * box.height / 2, scale * box.width,
                            scale * box.height);
    placedMouth = target + scale * (face.mouth - faceCenter);
    return out;
}

// Every part is placed from `head`, so the offset moves brush and hand together. Later parts cover
// earlier ones: handle, bristles, then the hand over the grip.
void DrawBrush(cv::Mat& rgb, cv::Point2d mouth, double faceWidth, double offset) {
    // The lengths below are for a face 130 pixels wide. The default share gives 0.45 * 288 =
    // 129.6, so s is close to 1.
    const double s = faceWidth / 130.0;
    const cv::Point2d head(mouth.x + offset, mouth.y);
    // Handle from the bristles out to the hand, a little downward.
    const cv::Point2d grip(head.x + 85 * s, head.y + 30 * s);
    cv::line(rgb, head, grip, cv::Scalar(40, 110, 230), static_cast<int>(std::round(11 * s)), cv::LINE_AA);
    cv::line(rgb, head, grip, cv::Scalar(150, 200, 250), static_cast<int>(std::round(3 * s)), cv::LINE_AA);
    // Bristles: white with grey tufts, so they carry texture for the flow.
    const cv::Rect bristles(static_cast<int>(head.x - 15 * s), static_cast<int>(head.y - 8 * s),
                            static_cast<int>(30 * s), static_cast<int>(16 * s));
    cv::rectangle(rgb, bristles, cv::Scalar(245, 245, 245), cv::FILLED);
    for (int i = 0; i < 5; ++i) {
        // The tufts stand at 3, 9, 15, 21 and 27 of the bristles' 30 units.
        const int x = bristles.x + static_cast<int>((3 + i * 6) * s);
        // For a face under 65 pixels wide 2 * s truncates to 0, which is no valid line thickness,
        // hence the minimum of 1.
        cv::line(rgb, {x, bristles.y}, {x, bristles.y + bristles.height}, cv::Scalar(150, 160, 175),
                 std::max(1, static_cast<int>(2 * s)));
    }
    // The hand around the grip, with knuckle shading.
    cv::ellipse(rgb, grip, cv::Size(static_cast<int>(26 * s), static_cast<int>(20 * s)), 20, 0, 360,
                cv::Scalar(224, 172, 140), cv::FILLED, cv::LINE_AA);
    for (int k = 0; k < 3; ++k)
        cv::ellipse(rgb, grip + cv::Point2d((-12 + k * 10) * s, -8 * s),
                    cv::Size(static_cast<int>(5 * s), static_cast<int>(4 * s)), 0, 0, 360, cv::Scalar(190, 140, 112),
                    cv::FILLED, cv::LINE_AA);
}

// The neighbour's face and hair (its box's ellipse, grown) where the clip's own face, in front,
// does not cover them.
void PasteNeighbour(cv::Mat& rgb, const Neighbour& n, const cv::Rect2d& front, const ClipSettings& settings) {
    cv::Rect2d placed;
    cv::Point2d mouth;
    // The neighbour is placed by its own share and offset without any sway, so it stays still
    // while the face in front moves.
    const cv::Mat behind = PlaceFace(n.photoRgb, n.face, settings.size, n.faceShare, n.faceOffset, placed, mouth);
    auto ellipseOf = [](const cv::Rect2d& r, double grow) {
        return cv::RotatedRect(cv::Point2f(static_cast<float>(r.x + r.width / 2),
                                           static_cast<float>(r.y + r.height / 2)),
                               cv::Size2f(static_cast<float>(r.width * grow), static_cast<float>(r.height * grow)), 0);
    };
    // The order of the two ellipses decides who is in front: the neighbour's area is opened first,
    // then the front face's area is closed again. `front` is this frame's box, so the cut follows
    // the sway.
    cv::Mat mask(rgb.size(), CV_8U, cv::Scalar(0));
    cv::ellipse(mask, ellipseOf(placed, 1.3), cv::Scalar(255), cv::FILLED);
    cv::ellipse(mask, ellipseOf(front, 1.3), cv::Scalar(0), cv::FILLED);
    behind.copyTo(rgb, mask);
}

// Evening light: the whole picture darker, and the sensor's noise on it.
void Dim(cv::Mat& rgb, const ClipSettings& settings, int frame) {
    // Full brightness without noise would change nothing, so the two conversions are skipped.
    if (settings.brightness == 1 && settings.noise <= 0) return;
    cv::Mat f;
    // Floating point lets the noise push values below 0 or above 255 without losing them before
    // the final rounding.
    rgb.convertTo(f, CV_32FC3, settings.brightness);
    if (settings.noise > 0) {
        cv::Mat grain(rgb.size(), CV_32FC3);
        // Seeding by frame number gives each frame its own grain and repeats the same grain in the
        // next run.
        cv::RNG rng(0x5eed + static_cast<uint64_t>(frame));
        rng.fill(grain, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(settings.noise));
        f += grain;
    }
    // The conversion back rounds and clamps to 0..255, so 260 becomes 255 and not 4.
    f.convertTo(rgb, CV_8UC3);
}

void DrawMouth(cv::Mat& rgb, cv::Point2d mouth, double faceWidth, double opening) {
    const double s = faceWidth / 130.0;
    // These are half axes. For a face 130 wide the half height runs from 2 when closed to 11 when
    // fully open.
    const cv::Size lips(static_cast<int>(17 * s), static_cast<int>(std::max(1.0, (2 + 9 * opening) * s)));
    // The lips are a larger ellipse drawn first; the dark inside covers all but a rim about 3 * s
    // wide.
    cv::ellipse(rgb, mouth, lips + cv::Size(static_cast<int>(3 * s), static_cast<int>(3 * s)), 0, 0, 360,
                cv::Scalar(170, 80, 85), cv::FILLED, cv::LINE_AA);
    cv::ellipse(rgb, mouth, lips, 0, 0, 360, cv::Scalar(60, 20, 25), cv::FILLED, cv::LINE_AA);
    // Above 0.3 the half height is over 4.7 * s, enough for the light strip of 3 * s at the top of
    // the opening.
    if (opening > 0.3)
        cv::rectangle(rgb,
                      cv::Rect(static_cast<int>(mouth.x - 9 * s), static_cast<int>(mouth.y - lips.height),
                               static_cast<int>(18 * s), static_cast<int>(3 * s)),
                      cv::Scalar(235, 235, 230), cv::FILLED);
}
}  // namespace

PhotoFace FaceOfBox(const cv::Rect& box) { return {box, {box.x + box.width / 2.0, box.y + box.height * 0.8}}; }

PhotoFace FaceInBox(BrushDetection::FaceModels& models, const cv::Mat& photoRgb, const cv::Rect& box) {
    const cv::Rect bounds(0, 0, photoRgb.cols, photoRgb.rows);
    using BrushDetection::BrushUtil::ScaleRect;
    // Two steps of 1.2 ask for 1.44 times the box, with the photo's bounds passed to each. The
    // enlarged box serves the network only; the face returned keeps the box it was given.
    const auto points = models.CreateRawLandmarks(photoRgb, ScaleRect(ScaleRect(box, 1.2f, bounds), 1.2f, bounds));
    if (points.size() < static_cast<size_t>(BrushDetection::FaceModels::LandmarkCount)) return FaceOfBox(box);
    // The mouth is the mean of the points from FirstMouthPoint to the last; with 68 landmarks that
    // is 20 points.
    cv::Point2d sum(0, 0);
    for (int i = FirstMouthPoint; i < BrushDetection::FaceModels::LandmarkCount; ++i) sum += cv::Point2d(points[i]);
    return {box, sum / (BrushDetection::FaceModels::LandmarkCount - FirstMouthPoint)};
}

std::optional<PhotoFace> FindLargestFace(BrushDetection::FaceModels& models, const cv::Mat& photoRgb) {
    const auto found = models.DetectFace(photoRgb);
    // The result of max_element is dereferenced below, which needs at least one face. Of equally
    // large faces the first wins.
    if (found.empty()) return std::nullopt;
    const auto largest = std::max_element(found.begin(), found.end(),
                                          [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
    return FaceInBox(models, photoRgb, *largest);
}

std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const cv::Rect& face, const ClipSettings& settings) {
    return MakeFrames(photoRgb, FaceOfBox(face), settings);
}

std::vector<cv::Mat> MakeFrames(const cv::Mat& photoRgb, const PhotoFace& face, const ClipSettings& settings) {
    std::vector<cv::Mat> frames;
    frames.reserve(settings.frames);
    const bool still = settings.kind == ClipKind::STILL;
    for (int i = 0; i < settings.frames; ++i) {
        const double t = i / settings.fps;
        // The two directions sway at different rates, 0.4 and 0.27 a second, and out of step, so
        // the head wanders instead of sliding along one line.
        const cv::Point2d sway = still ? cv::Point2d(0, 0)
                                       : cv::Point2d(settings.swayAmplitude * std::sin(2 * CV_PI * 0.4 * t),
                                                     0.6 * settings.swayAmplitude * std::sin(2 * CV_PI * 0.27 * t + 1));
        cv::Rect2d placed;
        cv::Point2d mouth;
        cv::Mat rgb =
            PlaceFace(photoRgb, face, settings.size, settings.faceShare, sway + settings.faceOffset, placed, mouth);
        // The neighbour comes before the brush, or it would be pasted over the hand. Dim comes
        // last so that the drawn parts darken with the photo.
        if (settings.neighbour) PasteNeighbour(rgb, *settings.neighbour, placed, settings);
        // At 3 Hz and 30 frames a second a stroke repeats every 10 frames; with an amplitude of 20
        // frame 1 is at about 11.8 and frame 2 at about 19.
        const double brushOffset = settings.brushAmplitude * std::sin(2 * CV_PI * settings.brushHz * t);
        // The brush scrubs about the box's middle, four fifths down (the mouth of a frontal face,
        // beside it on a turned one), or a fifth down at the forehead.
        const double boxMiddle = placed.x + placed.width / 2;
        // A still clip matches no branch and gets nothing drawn. The talking mouth's opening
        // swings between 0 and 1 four times a second.
        if (settings.kind == ClipKind::BRUSHING)
            DrawBrush(rgb, {boxMiddle, placed.y + placed.height * 0.8}, placed.width, brushOffset);
        else if (settings.kind == ClipKind::FOREHEAD)
            DrawBrush(rgb, {boxMiddle, placed.y + placed.height * 0.2}, placed.width, brushOffset);
        else if (settings.kind == ClipKind::TALKING)
            DrawMouth(rgb, mouth, placed.width, 0.5 + 0.5 * std::sin(2 * CV_PI * 4 * t));
        Dim(rgb, settings, i);
        // Made anew in each pass: copies of a Mat share their pixels, so one Mat kept outside the
        // loop would leave every entry showing the last frame.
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
        // Padding to four digits keeps the order of names equal to the order of frames up to frame
        // 9999.
        std::snprintf(name, sizeof name, "frame_%04zu.png", i);
        cv::Mat bgra;
        // imwrite takes its channels in BGRA order.
        cv::cvtColor(rgbaFrames[i], bgra, cv::COLOR_RGBA2BGRA);
        if (!cv::imwrite((folder / name).string(), bgra))
            return platform::Error{"cannot write " + (folder / name).string()};
    }
    return {};
}

}  // namespace brushclip
