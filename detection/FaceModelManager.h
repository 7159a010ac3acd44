#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "detection/DnnActivityDetector.h"
#include "detection/DnnNetwork.h"
#include "detection/DnnObjectDetector.h"
#include "detection/FaceModels.h"
#include "detection/LandmarkNetwork.h"
#include "platform/base/Result.h"

namespace BrushDetection {

// Loads the face detector, the landmark network and the activity network once and serves them.
class FaceModelManager final : public FaceModels {
public:
    static constexpr const char* FaceDetectorFile = "htK63w9vGAQHUMC6.bin";
    static constexpr const char* LandmarkFile = "w7jY8VbGs4o7jjna.bin";
    static constexpr const char* ActivityFile = "Ygt89czxw4y9jNbH.bin";
    static inline const cv::Size FaceDetectionNetSize{160, 120};
    static inline const cv::Size FaceLandmarkNetSize{56, 56};

    struct ModelFiles {
        std::filesystem::path faceDetector, landmarks, activity;
        // The shipped file names inside a folder.
        static ModelFiles In(const std::filesystem::path& folder) {
            return {folder / FaceDetectorFile, folder / LandmarkFile, folder / ActivityFile};
        }
    };

    // Loads the three networks, landmark network first. A network that cannot be read or has the
    // wrong shape is logged and left out, so IsConfigured stays false and the camera still shows
    // its picture. Returns the first error, if any. The landmark network runs on XNNPACK, in well
    // under half of OpenCV's time; a graph it cannot run, or a processor it does not support, is
    // logged and the same file runs on OpenCV's dnn instead.
    platform::Status Init(const ModelFiles& files);

    bool IsConfigured() const override {
        return (landmarkNet_ || _faceLandmarkNet) && _faceDetector && activityDetector_;
    }
    std::vector<cv::Rect> DetectFace(const cv::Mat& rgbFrame) override;
    std::vector<cv::Point2f> CreateRawLandmarks(const cv::Mat& rgbFrame, const cv::Rect& face) override;
    DnnActivityDetector* ActivityDetector() override { return activityDetector_.get(); }

    // The working images of the landmark input, kept from crop to crop.
    struct LandmarkBuffers {
        cv::Mat resized, normalised, blob;
    };
    // The landmark input for a crop: BGR, (v - 127) / 127, 1 x 3 x 56 x 56, made in `buffers`
    // and returned from there.
    static const cv::Mat& LandmarkInput(const cv::Mat& rgbCrop, LandmarkBuffers& buffers);
    static cv::Mat LandmarkInput(const cv::Mat& rgbCrop) {
        LandmarkBuffers buffers;
        return LandmarkInput(rgbCrop, buffers);
    }
    // 68 points from the network's first 136 values, normalised to the face rectangle; none when
    // there are too few values or one is not finite.
    static std::vector<cv::Point2f> MapLandmarks(const cv::Mat& output, const cv::Rect& face);

private:
    // The landmark forward on whichever of the two networks loaded.
    platform::Status LandmarkForward(const cv::Mat& input, std::vector<cv::Mat>& outputs);

    std::unique_ptr<LandmarkNetwork> landmarkNet_;
    // OpenCV's run of the same file, only when XNNPACK cannot run it.
    std::unique_ptr<DnnNetwork> _faceLandmarkNet;
    // The landmark run's working images, taken under its lock: tracking (main thread) and a late
    // search (worker) may both want landmarks.
    struct LandmarkRun {
        std::mutex mutex;
        LandmarkBuffers buffers;
        std::vector<cv::Mat> outputs;
    };
    std::unique_ptr<LandmarkRun> landmarkRun_ = std::make_unique<LandmarkRun>();
    std::unique_ptr<DnnObjectDetector> _faceDetector;
    std::unique_ptr<DnnActivityDetector> activityDetector_;
};

}  // namespace BrushDetection
