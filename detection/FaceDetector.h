#pragma once

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "detection/ARConfig.h"
#include "detection/FaceAngleSolver.h"
#include "detection/FaceModels.h"
#include "detection/FixedSizeQueue.h"
#include "detection/LandmarkManager.h"
#include "detection/TemplateTracker.h"
#include "detection/ValueSmoother.h"

namespace BrushDetection {

// Finds the child's face (search on a worker), follows it from frame to frame (tracking on the
// main thread) and gives the mouth region the motion analysis works on. One lock keeps the
// steps apart even when a late search overlaps the next one.
class FaceDetector {
public:
    static constexpr int FACE_DETECT_TIMEOUT_FRAME = 5;
    static constexpr int FACE_DETECT_ERROR_FRAME = 3;
    static constexpr int TEMPLATE_DIVIDER = 4;
    static constexpr int RollBackBuffer = 5;
    // Estimated tracking (landmarks judged invalid) gives up after this many steps in a row, so a
    // face that left the picture cannot be "tracked" from its old patch for good.
    static constexpr int MaxEstimatedSteps = 30;
    // Head depths (millimetres) a face is searched, tracked and followed at. The face box's side
    // is about 68,800 / depth pixels in a 352-row frame. The head model is an adult's, so a
    // child's face reads further away than its size: the girl of dlib's examples 60 px wide in
    // the 288-wide frame (a child a metre from a desktop webcam) reads about 1,760. The search's
    // bound lies below the tracking's, which lies at the smallest face box tracked.
    static constexpr float MinDepth = 200;
    static constexpr float MaxSearchDepth = 2000;
    static constexpr float MaxTrackDepth = 2200;
    static constexpr float MaxFollowDepth = 2600;
    // The smallest face box tracked, as a share of the frame's width (31 px of 288).
    static constexpr float MinFaceShare = 0.11f;

    FaceDetector(ARConfig& config, FaceModels& models);

    // Face found (true) or lost (false); may be called on a worker thread.
    std::function<void(bool)> FaceDetectAction;
    // Run at every reset, on the thread that resets.
    std::function<void()> ResetAction;

    void Detect(const cv::Mat& rgbFrame);
    // The mouth region, or an empty rectangle when tracking failed this frame (or a late search
    // still holds the detector).
    cv::Rect FaceTracking(const cv::Mat& rgbFrame);
    void Reset();
    // Reset and, under the same lock, the head-pose solver's reset: a search worker may be
    // using or resetting the solver at the same time.
    void ResetWithPose();
    void Dispose();

    bool IsFaceTracking() const { return _isFaceTracking.load(); }
    float GetFaceSize() const;
    cv::Rect FaceRect() const;
    // Landmark eyes inside the frame's plausible band.
    static bool IsValidFaceRegion(const ExtendedLandmark& l, cv::Size2f frame);
    // Any one of the three head-angle ranges holds.
    static bool AcceptsAngles(cv::Vec3f a);
    // The order in which a search tries the faces found: those wholly inside the frame before
    // those its edge cuts, the larger first in each.
    static std::vector<cv::Rect> FacesInFront(const std::vector<cv::Rect>& faces, const cv::Rect& frame);

private:
    void UpdateFaceState();
    void ResetLocked();
    cv::Rect FailLocked();
    void MakeTinyFrame(const cv::Mat& rgbFrame);
    cv::Rect DetectFaceRect(cv::Point2d center, const ExtendedLandmark& l, float depth);
    cv::Rect MouthRect(cv::Point2f mouthCenter) const;
    cv::Rect EstimateFaceTracking(const cv::Mat& rgbFrame);
    std::optional<ExtendedLandmark> Landmarks(const cv::Mat& rgbFrame, const cv::Rect& faceRect);
    void PushRollbackPatch();
    void FollowMotion(cv::Point2d center);

    ARConfig& _arConfig;
    FaceModels& models_;
    mutable std::mutex mutex_;
    std::optional<TemplateTracker> templateTracker_;
    cv::Size _templateCameraMatSize;
    std::atomic<bool> _isFaceTracking{false};
    int _skipFaceDetectFrameCount = 0;
    int _faceRectMinSize;
    int _faceRectMaxSize;
    bool _sendFaceState = false;
    int _firstHalfRect = 0;
    FaceAngleSolver _faceAngleSolver;
    cv::Point2d _rectCenterBuffer{0, 0};
    ValueSmoother _halfRectSmoother{0.5f, 3};
    ValueSmoother _eyeDiffRatioSmoother{0.5f, 3};
    PointSmoother _mouthCenterSmoother{0, 1};
    cv::Rect _maxRect;
    cv::Rect _templateRectBuffer;
    cv::Rect _faceRect;
    cv::Rect _mouthRect;
    std::unique_ptr<LandmarkManager> _landmarkManager;
    FixedSizeQueue<cv::Mat> _rollbackTemplateQueue{RollBackBuffer};
    cv::Mat _tinyRGBMat;
    cv::Mat tinyGrayMat_;
    int estimatedSteps_ = 0;
    std::atomic<float> faceSize_{0};
};

}  // namespace BrushDetection
