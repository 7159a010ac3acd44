#pragma once

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <vector>

#include "detection/BrushUtil.h"
#include "detection/FaceModelManager.h"
#include "tools/brushclip/ClipMaker.h"

// Real faces for the detection tests: sample photos of Debian's opencv-doc with their face boxes
// (as labelled in tools/models/face_labels.json), placed in the camera frame the way brushclip
// places them, seen by the shipped networks.
namespace BrushDetection::realfaces {

inline const std::filesystem::path PhotoRoot = "/usr/share/doc/opencv-doc/opencv4/html";

// The camera manager's display offset for a 1080 x 1920 screen, which moves the solver's points.
inline const cv::Point2f ArOffset(0, -static_cast<float>(1920.0 / (1080.0 / 288) / 9.1));

struct Photo {
    const char* file;
    cv::Rect face;
    // Photographed from the front (the others' heads are turned).
    bool frontal;
};

inline const std::vector<Photo>& Photos() {
    static const std::vector<Photo> photos = {
        {"227943776_1.jpg", {145, 78, 146, 209}, true},  {"230501201_1.jpg", {189, 195, 294, 406}, true},
        {"ab.jpg", {158, 89, 140, 228}, true},           {"faceDetection.png", {203, 201, 161, 191}, false},
        {"face_swapped.jpg", {108, 56, 105, 161}, true}, {"julia_facedetect_sample.jpg", {187, 125, 124, 174}, true},
    };
    return photos;
}

// The photo as RGB; empty when opencv-doc is not installed.
inline cv::Mat LoadRgb(const Photo& photo) {
    const cv::Mat bgr = cv::imread((PhotoRoot / photo.file).string());
    cv::Mat rgb;
    if (!bgr.empty()) cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

// One still 288 x 352 RGB camera frame with the face at `share` of its width, moved by `offset`.
inline cv::Mat StillFrame(const cv::Mat& photoRgb, const cv::Rect& face, double share, cv::Point2d offset) {
    brushclip::ClipSettings settings;
    settings.kind = brushclip::ClipKind::STILL;
    settings.frames = 1;
    settings.faceShare = share;
    settings.faceOffset = offset;
    cv::Mat rgb;
    cv::cvtColor(brushclip::MakeFrames(photoRgb, face, settings).front(), rgb, cv::COLOR_RGBA2RGB);
    return rgb;
}

// Sizes and places of a face in the frame: small and far off centre to large.
struct Placement {
    double share;
    cv::Point2d offset;
};
inline const std::vector<Placement>& Placements() {
    static const std::vector<Placement> placements = {
        {0.3, {0, 0}},     {0.3, {-40, 10}}, {0.3, {35, -20}}, {0.45, {0, 0}},   {0.45, {-40, 10}},
        {0.45, {35, -20}}, {0.6, {0, 0}},    {0.6, {-40, 10}}, {0.6, {35, -20}},
    };
    return placements;
}

// Every photo at every placement where the face network finds a face, with the crop the landmark
// network reads there (the first face box enlarged by 1.2, cut to the frame). A photo that does
// not load gives one entry with an empty frame, for the caller to fail on.
struct FaceCrop {
    const Photo* photo;
    cv::Mat frame;
    cv::Rect crop;
};
inline std::vector<FaceCrop> LandmarkCrops(FaceModels& models) {
    std::vector<FaceCrop> crops;
    for (const auto& photo : Photos()) {
        const cv::Mat rgb = LoadRgb(photo);
        if (rgb.empty()) {
            crops.push_back({&photo, {}, {}});
            continue;
        }
        for (const auto& place : Placements()) {
            cv::Mat frame = StillFrame(rgb, photo.face, place.share, place.offset);
            const auto faces = models.DetectFace(frame);
            if (faces.empty()) continue;
            const cv::Rect crop = BrushUtil::ScaleRect(faces.front(), 1.2f, cv::Rect(0, 0, frame.cols, frame.rows));
            crops.push_back({&photo, std::move(frame), crop});
        }
    }
    return crops;
}

// The shipped networks, loaded once; nullptr when they cannot be read.
inline FaceModelManager* Models() {
    static FaceModelManager models;
    static const bool loaded =
        models.Init(FaceModelManager::ModelFiles::In(std::filesystem::path(BB_SOURCE_DIR) / "assets/models")).ok();
    return loaded ? &models : nullptr;
}

// The landmarks the search step reads on a frame: on the smallest face box, enlarged by 1.2 twice.
inline std::vector<cv::Point2f> SearchLandmarks(FaceModels& models, const cv::Mat& frame) {
    const auto faces = models.DetectFace(frame);
    if (faces.empty()) return {};
    const cv::Rect* smallest = &faces.front();
    for (const auto& f : faces)
        if (f.area() < smallest->area()) smallest = &f;
    const cv::Rect bounds(0, 0, frame.cols, frame.rows);
    return models.CreateRawLandmarks(frame,
                                     BrushUtil::ScaleRect(BrushUtil::ScaleRect(*smallest, 1.2f, bounds), 1.2f, bounds));
}

}  // namespace BrushDetection::realfaces
