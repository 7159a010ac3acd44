/*
 * Finds a face in a frame, keeps following it and returns a rectangle around the mouth. Detect
 * runs the face network, chooses a face, checks its landmarks and head pose, and sets up the
 * template tracker and landmark manager that FaceTracking needs. FaceTracking then confirms the
 * face by template match and moves the box by fresh landmarks, or goes through
 * EstimateFaceTracking with a retained patch while the landmark manager reports them invalid. Both
 * entry points work under one mutex, and the private helpers expect it to be held. Failures clear
 * the tracking state, so following resumes after another successful Detect.
 */
#include "detection/FaceDetector.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

#include "detection/BrushUtil.h"

namespace BrushDetection {

namespace {
// In frame pixels: how far the box corner may move between the stored box and a new search result
// before that result is merely stored.
constexpr double MaxSearchShift = 45;
constexpr float MinTemplateScore = 0.2f;
// In pixels of the reduced frame: 20 there, squared, which is 80 in the full frame.
constexpr int MaxTrackerShiftSquared = 400;
constexpr float MaxDrift = 0.08f;
}  // namespace

// For a 288 x 352 frame the reduced size is 72 x 88, and tracked boxes must be 31 to 282 px wide.
// Calibration also writes the image size and orthographic ratio into the shared config.
FaceDetector::FaceDetector(ARConfig& config, FaceModels& models)
    : _arConfig(config),
      models_(models),
      _templateCameraMatSize(static_cast<int>(config.FrameSize.width) / TEMPLATE_DIVIDER,
                             static_cast<int>(config.FrameSize.height) / TEMPLATE_DIVIDER),
      _faceRectMinSize(static_cast<int>(MinFaceShare * config.FrameSize.width)),
      _faceRectMaxSize(static_cast<int>(0.98f * config.FrameSize.width)),
      _faceAngleSolver(config),
      _maxRect(0, 0, static_cast<int>(config.FrameSize.width), static_cast<int>(config.FrameSize.height)) {
    _arConfig.ARCameraFieldOfView.store(_faceAngleSolver.CalibrateCamera());
}

// Dividing by the frame size makes the band independent of resolution. At 288 x 352 the left eye
// must lie right of 28.8 px, the right eye left of 259.2 px, and both between 70.4 and 246.4 px
// down.
bool FaceDetector::IsValidFaceRegion(const ExtendedLandmark& l, cv::Size2f f) {
    const float lx = l.LeftEyeCenter.x / f.width, ly = l.LeftEyeCenter.y / f.height;
    const float rx = l.RightEyeCenter.x / f.width, ry = l.RightEyeCenter.y / f.height;
    return lx > 0.1f && rx < 0.9f && ly > 0.2f && ly < 0.7f && ry > 0.2f && ry < 0.7f;
}

bool FaceDetector::AcceptsAngles(cv::Vec3f a) {
    // A pose is refused when all three ranges fail: (-5, 70, 60) is refused, while (-5, 10, 60)
    // passes on its second angle. NaN fails each comparison.
    return (a[0] > 0 && a[0] < 60) || (a[1] > -50 && a[1] < 50) || (a[2] > -50 && a[2] < 50);
}

std::vector<cv::Rect> FaceDetector::FacesInFront(const std::vector<cv::Rect>& faces, const cv::Rect& frame) {
    std::vector<cv::Rect> order(faces);
    auto inside = [&frame](const cv::Rect& r) { return (r & frame) == r; };
    // The stable sort leaves faces of equal area and equal standing in the detector's order, so
    // the choice is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](const cv::Rect& a, const cv::Rect& b) {
        if (inside(a) != inside(b)) return inside(a);
        return a.area() > b.area();
    });
    return order;
}

// Reads the atomic copy without the lock, so a caller does not wait for a running search, as it
// would in FaceRect.
float FaceDetector::GetFaceSize() const { return faceSize_.load(); }

cv::Rect FaceDetector::FaceRect() const {
    std::lock_guard lock(mutex_);
    return _faceRect;
}

// Both Detect and FaceTracking call this, so the count is of calls, not frames. Loss is reported
// on the sixth call without tracking, or sooner after a failure, which adds 3: the third call
// after it then reaches 6. The actions run while mutex_ is held, so a handler must not call Reset,
// FaceRect or another method that locks it.
void FaceDetector::UpdateFaceState() {
    if (_isFaceTracking) {
        if (!_sendFaceState) {
            _sendFaceState = true;
            if (FaceDetectAction) FaceDetectAction(true);
        }
        _skipFaceDetectFrameCount = 0;
        return;
    }
    ++_skipFaceDetectFrameCount;
    if (_skipFaceDetectFrameCount > FACE_DETECT_TIMEOUT_FRAME && _sendFaceState) {
        // The solver's pose survives short interruptions and is dropped here, once the face counts
        // as lost.
        _faceAngleSolver.Reset();
        _sendFaceState = false;
        if (FaceDetectAction) FaceDetectAction(false);
    }
}

void FaceDetector::MakeTinyFrame(const cv::Mat& rgbFrame) {
    cv::resize(rgbFrame, _tinyRGBMat, _templateCameraMatSize, 0, 0, cv::INTER_LINEAR);
    cv::cvtColor(_tinyRGBMat, tinyGrayMat_, cv::COLOR_RGB2GRAY);
    // Equalising the histogram lets patches cut from different frames be compared despite a change
    // in brightness. The buffer is reused for the next frame, so patches that are kept must be
    // cloned.
    cv::equalizeHist(tinyGrayMat_, tinyGrayMat_);
}

std::optional<ExtendedLandmark> FaceDetector::Landmarks(const cv::Mat& rgbFrame, const cv::Rect& faceRect) {
    // The network gets some margin around the box. Detect passes a box it has already scaled by
    // 1.2, so the factors add up there to 1.44 before limiting to the frame.
    const cv::Rect region = BrushUtil::ScaleRect(faceRect, 1.2f, _maxRect);
    if (!BrushUtil::FitsIn(region, rgbFrame)) return std::nullopt;
    auto points = models_.CreateRawLandmarks(rgbFrame, region);
    if (points.size() < static_cast<size_t>(FaceModels::LandmarkCount)) return std::nullopt;
    return ExtendedLandmark(points);
}

// Cuts the patch from tinyGrayMat_ at the place of _faceRect, so both must already belong to the
// current frame.
void FaceDetector::PushRollbackPatch() {
    cv::Rect quarter(_faceRect.x / TEMPLATE_DIVIDER, _faceRect.y / TEMPLATE_DIVIDER, _faceRect.width / TEMPLATE_DIVIDER,
                     _faceRect.height / TEMPLATE_DIVIDER);
    BrushUtil::RoundRectToMat(tinyGrayMat_, quarter);
    if (BrushUtil::FitsIn(quarter, tinyGrayMat_)) _rollbackTemplateQueue.Enqueue(tinyGrayMat_(quarter).clone());
}

cv::Rect FaceDetector::DetectFaceRect(cv::Point2d c, const ExtendedLandmark& l, float depth) {
    const float H = _arConfig.FrameSize.height;
    // The half side shrinks with distance: H = 352 and a depth of 1000 give 176 * 0.352 / 1.8,
    // about 34 px. The depth must not be zero; callers check it against MinDepth first.
    const float e = (H * 0.5f) * (H / depth) / 1.8f;
    _halfRectSmoother.Add(e);
    const float eyeRight = l.RightEyeRight.x - l.RightEyeLeft.x;
    // Compares the eye widths as a measure of head turn: 18 px on the left against 20 on the right
    // gives 0.1. A right eye of zero width gives a non-finite value, which is replaced by 0 to
    // keep it out of the smoother.
    const float ratio = 1 - (l.LeftEyeRight.x - l.LeftEyeLeft.x) / eyeRight;
    _eyeDiffRatioSmoother.Add(std::isfinite(ratio) ? ratio : 0.0f);
    const float q = _eyeDiffRatioSmoother.CurrentValue();
    // Moves the box right in full for a positive ratio and left by half for a negative one. With e
    // = 34.4, ratios of 0.1 and -0.1 give about 3.4 and -1.7 px.
    const float o = q > 0 ? e * q : e * q * 0.5f;
    int h = static_cast<int>(_halfRectSmoother.CurrentValue());
    if (_firstHalfRect == 0) _firstHalfRect = h;
    // The half side stays within 10 px of the first one since the last reset, so a wrong depth
    // cannot make the box swell or collapse.
    h = std::clamp(h, _firstHalfRect - 10, _firstHalfRect + 10);
    cv::Rect rect(cv::Point(static_cast<int>(c.x - h + o), static_cast<int>(c.y - h)),
                  cv::Point(static_cast<int>(c.x + h + o), static_cast<int>(c.y + h)));
    return BrushUtil::RoundRectToSize(_maxRect.size(), rect);
}

cv::Rect FaceDetector::MouthRect(cv::Point2f m) const {
    const int w = _faceRect.width;
    // Integer division comes first: a width of 70 gives k = 34, so the region is 68 px wide and
    // reaches from 8 px above the centre to 34 below.
    const int k = (w / 4) * 2;
    return cv::Rect(cv::Point(static_cast<int>(m.x - k), static_cast<int>(m.y - w / 8)),
                    cv::Point(static_cast<int>(m.x + k), static_cast<int>(m.y + k)));
}

void FaceDetector::FollowMotion(cv::Point2d c) {
    // The box goes half of the last movement further, so it leads a moving face into the next
    // frame. After a 12 px move it shifts 6; a 1 px move truncates to 0.
    const cv::Point2d shift = (c - _rectCenterBuffer) / 2;
    _rectCenterBuffer = c;
    _faceRect.x += static_cast<int>(shift.x);
    _faceRect.y += static_cast<int>(shift.y);
    _faceRect = BrushUtil::RoundRectToSize(_maxRect.size(), _faceRect);
}

void FaceDetector::Detect(const cv::Mat& rgbFrame) {
    if (!models_.IsConfigured() || rgbFrame.empty() || rgbFrame.type() != CV_8UC3) return;
    std::lock_guard lock(mutex_);
    UpdateFaceState();
    const auto faces = models_.DetectFace(rgbFrame);
    if (faces.empty()) {
        ResetLocked();
        return;
    }
    // The face in front: a neighbour behind the child is smaller, and one cut by the picture's
    // edge fails the eye band, so the next face in this order is tried in its place.
    std::optional<ExtendedLandmark> landmarks;
    cv::Rect b;
    for (const cv::Rect& face : FacesInFront(faces, _maxRect)) {
        const cv::Rect candidate = BrushUtil::ScaleRect(face, 1.2f, _maxRect);
        // The first candidate stays as the box if none has acceptable landmarks, so the face size
        // is still published.
        if (b.empty()) b = candidate;
        auto found = Landmarks(rgbFrame, candidate);
        if (found && IsValidFaceRegion(*found, _arConfig.FrameSize)) {
            b = candidate;
            landmarks = std::move(found);
            break;
        }
    }
    // Must be measured before _faceRect is replaced. After a reset the old corner is (0, 0), so a
    // face well away from it is just stored at first, and a second search finding it near the same
    // place goes on to start tracking.
    const double d = BrushUtil::Distance(_faceRect.tl(), b.tl());
    _faceRect = b;
    faceSize_.store(static_cast<float>(_faceRect.width) / _arConfig.FrameSize.width);
    if (d > MaxSearchShift || !landmarks) return;

    MakeTinyFrame(rgbFrame);
    const cv::Rect grown = BrushUtil::ScaleRect(_faceRect, 1.1f, _maxRect);
    cv::Rect templRect(grown.x / TEMPLATE_DIVIDER, grown.y / TEMPLATE_DIVIDER, grown.width / TEMPLATE_DIVIDER,
                       grown.height / TEMPLATE_DIVIDER);
    BrushUtil::RoundRectToMat(tinyGrayMat_, templRect);
    if (!BrushUtil::FitsIn(templRect, tinyGrayMat_)) return;
    // The clone is needed because the tracker keeps the patch while tinyGrayMat_ is overwritten by
    // later frames.
    templateTracker_.emplace(tinyGrayMat_(templRect).clone(), templRect);
    _templateRectBuffer = templRect;

    // A refused pose has already entered the smoothers, so the solver is reset along with the
    // tracking state.
    if (!AcceptsAngles(_faceAngleSolver.GetFrontalFaceAngles(landmarks->points))) {
        _faceAngleSolver.Reset();
        ResetLocked();
        return;
    }
    _faceAngleSolver.ApplyARTransform();
    const float z = _arConfig.ARLocalPosition()[2];
    // Written as a negated range so that a NaN depth is refused too.
    if (!(z > MinDepth && z < MaxSearchDepth)) {
        _faceAngleSolver.Reset();
        ResetLocked();
        return;
    }
    // Lifts the centre above the nose by a tenth of its height in the picture: a nose at y = 200
    // gives 180.
    const cv::Point2d c(landmarks->Nose.x, 0.9 * landmarks->Nose.y);
    _rectCenterBuffer = c;
    _faceRect = DetectFaceRect(c, *landmarks, z);
    faceSize_.store(static_cast<float>(_faceRect.width) / _arConfig.FrameSize.width);
    // The landmark manager and the patch both use the final box, so they come after
    // DetectFaceRect.
    _landmarkManager = std::make_unique<LandmarkManager>(*landmarks, _faceRect);
    PushRollbackPatch();
    estimatedSteps_ = 0;
    _isFaceTracking = true;
    // Makes the next UpdateFaceState report the face as found, even if an earlier find was already
    // reported.
    _sendFaceState = false;
}

cv::Rect FaceDetector::FailLocked() {
    // ResetLocked leaves this counter alone, so repeated failures add up towards the timeout.
    _skipFaceDetectFrameCount += FACE_DETECT_ERROR_FRAME;
    ResetLocked();
    return {};
}

cv::Rect FaceDetector::FaceTracking(const cv::Mat& rgbFrame) {
    // The tracking thread does not wait for a running search; it returns an empty region for this
    // frame.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || rgbFrame.empty() || rgbFrame.type() != CV_8UC3) return {};
    UpdateFaceState();
    if (!_isFaceTracking || !templateTracker_ || !_landmarkManager) return {};
    if (_landmarkManager->IsInvalid()) return EstimateFaceTracking(rgbFrame);
    estimatedSteps_ = 0;

    MakeTinyFrame(rgbFrame);
    const float s = templateTracker_->FullSearch(tinyGrayMat_, templateTracker_->Template());
    if (s < MinTemplateScore) return FailLocked();
    _templateRectBuffer = templateTracker_->TrackRect();
    const cv::Rect& t = _templateRectBuffer;
    // Both centres are compared in reduced pixels. The match confirms that the face is still near
    // its box; the landmarks below, not the match, then place the new box.
    const int dx = (t.x + t.width / 2) - (_faceRect.x + _faceRect.width / 2) / TEMPLATE_DIVIDER;
    const int dy = (t.y + t.height / 2) - (_faceRect.y + _faceRect.height / 2) / TEMPLATE_DIVIDER;
    if (dx * dx + dy * dy > MaxTrackerShiftSquared) return FailLocked();

    const auto landmarks = Landmarks(rgbFrame, _faceRect);
    if (!landmarks || !IsValidFaceRegion(*landmarks, _arConfig.FrameSize)) return FailLocked();
    if (!AcceptsAngles(_faceAngleSolver.GetFrontalFaceAngles(landmarks->points))) return FailLocked();
    _faceAngleSolver.ApplyARTransform();
    const float z = _arConfig.ARLocalPosition()[2];
    // A depth that has not changed for 10 updates is treated like one out of range. The solver is
    // reset as well, so the next search does not start from this pose.
    if (!(z > MinDepth && z < MaxTrackDepth) || _faceAngleSolver.InvalidPositionCounter() >= 10) {
        _faceAngleSolver.Reset();
        return FailLocked();
    }
    const cv::Point2d c(landmarks->Nose.x, 0.9 * landmarks->Nose.y);
    _faceRect = DetectFaceRect(c, *landmarks, z);
    faceSize_.store(static_cast<float>(_faceRect.width) / _arConfig.FrameSize.width);
    // A box of unusable size ends tracking without the extra failure count that FailLocked adds.
    if (_faceRect.width < _faceRectMinSize || _faceRect.width > _faceRectMaxSize ||
        !(z > MinDepth && z < MaxFollowDepth)) {
        ResetLocked();
        return {};
    }
    const float drift = _landmarkManager->Update(*landmarks, _faceRect);
    // This frame's landmarks may be the ones that turn the manager invalid, so the state is
    // checked again after the update.
    if (_landmarkManager->IsInvalid()) return EstimateFaceTracking(rgbFrame);
    FollowMotion(c);
    PushRollbackPatch();
    // The mouth is estimated below the nose in proportion to the box: a width of 70 gives 17 / 1.7
    // = 10 px.
    _mouthCenterSmoother.Add(landmarks->Nose.x, landmarks->Nose.y + static_cast<float>(_faceRect.width / 4) / 1.7f);
    // With larger drift the previous mouth region is returned unchanged.
    if (drift < MaxDrift) {
        const SmoothedPoint m = _mouthCenterSmoother.Smoothed();
        _mouthRect = MouthRect({m.x, m.y});
    }
    return _mouthRect;
}

// Follows the face by a retained patch while its landmarks are not trusted. The step count is
// cleared by FaceTracking once the landmarks are valid again, so the limit applies to successive
// steps. The caller already holds the lock.
cv::Rect FaceDetector::EstimateFaceTracking(const cv::Mat& rgbFrame) {
    if (++estimatedSteps_ > MaxEstimatedSteps || _rollbackTemplateQueue.Empty()) {
        estimatedSteps_ = 0;
        return FailLocked();
    }
    MakeTinyFrame(rgbFrame);
    templateTracker_->FullSearch(tinyGrayMat_, _rollbackTemplateQueue.Peek());
    _templateRectBuffer = templateTracker_->TrackRect();
    cv::Rect tracked = BrushUtil::RoundRectToSize(tinyGrayMat_.size(), templateTracker_->TrackRect());
    // Scaling back up puts the box on multiples of 4 px, the precision of the reduced frame.
    _faceRect = cv::Rect(tracked.x * TEMPLATE_DIVIDER, tracked.y * TEMPLATE_DIVIDER, tracked.width * TEMPLATE_DIVIDER,
                         tracked.height * TEMPLATE_DIVIDER);
    faceSize_.store(static_cast<float>(_faceRect.width) / _arConfig.FrameSize.width);
    const auto landmarks = Landmarks(rgbFrame, _faceRect);
    if (!landmarks) return FailLocked();
    const float drift = _landmarkManager->Update(*landmarks, _faceRect);
    FollowMotion({static_cast<double>(_faceRect.x + _faceRect.width / 2),
                  static_cast<double>(_faceRect.y + _faceRect.height / 2)});
    // No pose is solved from these landmarks; a retained one is fed and published instead, which
    // keeps the AR pose going.
    _faceAngleSolver.ApplyTemplateTransform();
    _faceAngleSolver.ApplyARTransform();
    if (drift < MaxDrift) {
        const SmoothedPoint m = _mouthCenterSmoother.Smoothed();
        _mouthRect = MouthRect({m.x, m.y});
    }
    return _mouthRect;
}

// Expects mutex_ to be held, and so does ResetAction, which must not call a locking method. The
// solver, the timeout counter and the reported state are kept, so UpdateFaceState can still
// announce the loss later.
void FaceDetector::ResetLocked() {
    _firstHalfRect = 0;
    _faceRect = {};
    faceSize_.store(0);
    _isFaceTracking = false;
    if (ResetAction) ResetAction();
    _halfRectSmoother.Clear();
    _eyeDiffRatioSmoother.Clear();
    _rollbackTemplateQueue.Clear();
    templateTracker_.reset();
    _mouthCenterSmoother.Clear();
    _landmarkManager.reset();
    estimatedSteps_ = 0;
}

void FaceDetector::Reset() {
    std::lock_guard lock(mutex_);
    ResetLocked();
}

void FaceDetector::ResetWithPose() {
    std::lock_guard lock(mutex_);
    ResetLocked();
    _faceAngleSolver.Reset();
}

void FaceDetector::Dispose() {
    // Waits for a running search or tracking step, which would otherwise lose its buffers in
    // mid-use.
    std::lock_guard lock(mutex_);
    _tinyRGBMat.release();
    tinyGrayMat_.release();
    _rollbackTemplateQueue.Clear();
}

}  // namespace BrushDetection
