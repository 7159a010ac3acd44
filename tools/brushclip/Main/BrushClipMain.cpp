// brushclip: makes a test clip for the brushing detection from a face photo.
//
//   brushclip --photo FACE.jpg --out DIR [--kind brushing|still|talking|forehead] [--frames N]
//             [--face X,Y,W,H] [--models DIR] [--place SHARE,X,Y] [--brightness B] [--noise SIGMA]
//             [--neighbour PHOTO [--neighbour-place SHARE,X,Y]]
//
// Without --face the largest face the shipped face detector finds is used. --place sets the
// face's width as a share of the frame's and its offset from the usual place; --brightness and
// --noise make evening light (every pixel scaled, then sensor noise in grey levels);
// --neighbour puts the largest face of another photo behind the clip's face. The shipped landmark
// network finds the face's mouth, where the talking mouth and the brush go. The clip is a folder
// of PNG frames at 30 fps, which `brightbrush --camera DIR` plays as a camera. The networks are
// read from --models, else from the asset pack at $BRIGHTBRUSH_ASSETS, else from the pack built
// with this program; a pack keeps them at its root.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "detection/FaceModelManager.h"
#include "tools/brushclip/ClipMaker.h"

namespace {

std::string DefaultModels() {
    if (const char* assets = std::getenv("BRIGHTBRUSH_ASSETS"); assets && *assets) return assets;
    return BB_ASSET_PACK_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    std::string photo, out, kind = "brushing", models = DefaultModels(), faceText, placeText, neighbourPhoto,
                            neighbourPlaceText;
    int frames = 150;
    double brightness = 1, noise = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--photo") photo = value;
        else if (key == "--out") out = value;
        else if (key == "--kind") kind = value;
        else if (key == "--frames") frames = std::atoi(value.c_str());
        else if (key == "--face") faceText = value;
        else if (key == "--models") models = value;
        else if (key == "--place") placeText = value;
        else if (key == "--brightness") brightness = std::atof(value.c_str());
        else if (key == "--noise") noise = std::atof(value.c_str());
        else if (key == "--neighbour") neighbourPhoto = value;
        else if (key == "--neighbour-place") neighbourPlaceText = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (photo.empty() || out.empty() || frames <= 0) {
        std::fprintf(
            stderr,
            "usage: brushclip --photo FACE.jpg --out DIR [--kind brushing|still|talking|forehead] [--frames N] [--face X,Y,W,H] [--models DIR] [--place SHARE,X,Y] [--brightness B] [--noise SIGMA] [--neighbour PHOTO [--neighbour-place SHARE,X,Y]]\n");
        return 2;
    }
    brushclip::ClipSettings settings;
    settings.frames = frames;
    auto readPlace = [](const std::string& text, double& share, cv::Point2d& offset) {
        return text.empty() ||
               (std::sscanf(text.c_str(), "%lf,%lf,%lf", &share, &offset.x, &offset.y) == 3 && share > 0);
    };
    if (!readPlace(placeText, settings.faceShare, settings.faceOffset)) {
        std::fprintf(stderr, "--place wants SHARE,X,Y\n");
        return 2;
    }
    if (!(brightness > 0 && brightness <= 1) || !(noise >= 0)) {
        std::fprintf(stderr, "--brightness wants a value in (0, 1], --noise one of 0 or more\n");
        return 2;
    }
    settings.brightness = brightness;
    settings.noise = noise;
    if (kind == "brushing") settings.kind = brushclip::ClipKind::BRUSHING;
    else if (kind == "still") settings.kind = brushclip::ClipKind::STILL;
    else if (kind == "talking") settings.kind = brushclip::ClipKind::TALKING;
    else if (kind == "forehead") settings.kind = brushclip::ClipKind::FOREHEAD;
    else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
    }
    const cv::Mat bgr = cv::imread(photo, cv::IMREAD_COLOR);
    if (bgr.empty()) {
        std::fprintf(stderr, "cannot read %s\n", photo.c_str());
        return 1;
    }
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    cv::Rect box;
    if (!faceText.empty() &&
        (std::sscanf(faceText.c_str(), "%d,%d,%d,%d", &box.x, &box.y, &box.width, &box.height) != 4 || box.width <= 0 ||
         box.height <= 0)) {
        std::fprintf(stderr, "--face wants X,Y,W,H\n");
        return 2;
    }
    BrushDetection::FaceModelManager networks;
    if (auto loaded = networks.Init(BrushDetection::FaceModelManager::ModelFiles::In(models)); !loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return 1;
    }
    brushclip::PhotoFace face;
    if (!faceText.empty()) {
        face = brushclip::FaceInBox(networks, rgb, box);
    } else if (auto found = brushclip::FindLargestFace(networks, rgb)) {
        face = *found;
    } else {
        std::fprintf(stderr, "no face found in %s; give --face\n", photo.c_str());
        return 1;
    }
    if (!neighbourPhoto.empty()) {
        const cv::Mat neighbourBgr = cv::imread(neighbourPhoto, cv::IMREAD_COLOR);
        brushclip::Neighbour n;
        if (neighbourBgr.empty()) {
            std::fprintf(stderr, "cannot read %s\n", neighbourPhoto.c_str());
            return 1;
        }
        cv::cvtColor(neighbourBgr, n.photoRgb, cv::COLOR_BGR2RGB);
        const auto found = brushclip::FindLargestFace(networks, n.photoRgb);
        if (!found) {
            std::fprintf(stderr, "no face found in %s\n", neighbourPhoto.c_str());
            return 1;
        }
        n.face = *found;
        if (!readPlace(neighbourPlaceText, n.faceShare, n.faceOffset)) {
            std::fprintf(stderr, "--neighbour-place wants SHARE,X,Y\n");
            return 2;
        }
        settings.neighbour = n;
    }
    if (auto written = brushclip::WriteFrames(brushclip::MakeFrames(rgb, face, settings), out); !written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        return 1;
    }
    std::printf("%d frames in %s\n", frames, out.c_str());
    return 0;
}
