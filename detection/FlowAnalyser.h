#pragma once

#include <opencv2/core.hpp>
#include <opencv2/video/tracking.hpp>

#include <atomic>

#include "detection/FixedSizeQueue.h"

namespace BrushDetection {

// Motion in a crop: dense optical flow between the crop and the previous one, both shrunk to
// MouthSize x MouthSize, reduced to the peak squared flow length and averaged over five frames.
// One thread steps an analyser at a time; the average may be read from any thread.
class FlowAnalyser {
public:
    static constexpr int MouthSize = 46;
    static constexpr int QueueSize = 5;

    explicit FlowAnalyser(int disPreset);
    virtual ~FlowAnalyser() = default;

    // One analysis step. A skipped step (or the first after a reset) counts as no motion but
    // still becomes the previous crop. An empty crop counts as a skipped one.
    void Detect(const cv::Mat& rgbCrop, bool skip);
    void Reset();
    void Dispose();

    float DistanceAverage() const { return _distanceAverage.load(std::memory_order_relaxed); }
    // Mean of the peaks in the window; 0 when empty.
    double QueueMean() const;
    bool QueueEmpty() const { return _distanceQueue.Empty(); }

private:
    cv::Ptr<cv::DISOpticalFlow> _opticalFlow;
    cv::Mat _flow;
    cv::Mat _resizedMouthMat;
    cv::Mat _grayMouthMat;
    cv::Mat _vMatBuffer;
    FixedSizeQueue<double> _distanceQueue{QueueSize};
    std::atomic<float> _distanceAverage{0};
};

// Flow of the hand crop or the head crop, thorough preset (runs on a worker).
class HandDetector final : public FlowAnalyser {
public:
    HandDetector() : FlowAnalyser(cv::DISOpticalFlow::PRESET_MEDIUM) {}
};

// Flow of the mouth crop; also says whether the mouth moves like brushing.
class MouthDetector final : public FlowAnalyser {
public:
    MouthDetector() : FlowAnalyser(cv::DISOpticalFlow::PRESET_MEDIUM) {}
    bool IsBrushing() const;
};

// Fast flow peaks for the brush speed, fastest preset (within the main thread's step).
class BrushSpeedDetector final : public FlowAnalyser {
public:
    BrushSpeedDetector() : FlowAnalyser(cv::DISOpticalFlow::PRESET_ULTRAFAST) {}
};

}  // namespace BrushDetection
