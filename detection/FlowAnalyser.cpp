/*
 * Measures motion between successive crops as the largest squared optical-flow length and keeps a
 * short window of those peaks. Detect shrinks and greys the crop, compares it with the previous
 * one, queues the peak and publishes the window's mean, then swaps the two grey buffers. Reset
 * drops the previous crop and the window, so the next step has nothing to compare with and queues
 * 0.
 */
#include "detection/FlowAnalyser.h"

#include <opencv2/imgproc.hpp>

#include <utility>

namespace BrushDetection {

FlowAnalyser::FlowAnalyser(int disPreset)
    : _opticalFlow(cv::DISOpticalFlow::create(disPreset)),
      _flow(MouthSize, MouthSize, CV_32FC2),
      _grayMouthMat(MouthSize, MouthSize, CV_8UC1) {}

void FlowAnalyser::Detect(const cv::Mat& rgbCrop, bool skip) {
    if (rgbCrop.empty() || rgbCrop.channels() != 3) {
        skip = true;
        // After a swap this buffer can be the empty one that held no previous crop, so it must be
        // allocated before it is filled.
        _grayMouthMat.create(MouthSize, MouthSize, CV_8UC1);
        _grayMouthMat.setTo(0);
    } else {
        cv::resize(rgbCrop, _resizedMouthMat, cv::Size(MouthSize, MouthSize), 0, 0, cv::INTER_LINEAR);
        cv::cvtColor(_resizedMouthMat, _grayMouthMat, cv::COLOR_RGB2GRAY);
        // Evens out the contrast, so a change in lighting between crops disturbs the flow less.
        cv::equalizeHist(_grayMouthMat, _grayMouthMat);
    }
    if (skip || _vMatBuffer.empty()) {
        _distanceQueue.Enqueue(0.0);
    } else {
        // DIS takes a flow of the image's size as its starting guess; start every step from rest
        // rather than from whatever the buffer holds.
        _flow.setTo(cv::Scalar::all(0));
        _opticalFlow->calc(_vMatBuffer, _grayMouthMat, _flow);
        float peak = 0;
        for (int r = 0; r < MouthSize; ++r) {
            const cv::Vec2f* f = _flow.ptr<cv::Vec2f>(r);
            for (int c = 0; c < MouthSize; ++c) {
                // The length stays squared: a flow of (3, 4) pixels counts as 25, not 5.
                const float d = f[c][0] * f[c][0] + f[c][1] * f[c][1];
                if (d > peak) peak = d;
            }
        }
        _distanceQueue.Enqueue(peak);
    }
    _distanceAverage.store(static_cast<float>(QueueMean()), std::memory_order_relaxed);
    // This crop becomes the previous one; the old previous buffer takes the next crop.
    std::swap(_grayMouthMat, _vMatBuffer);
}

double FlowAnalyser::QueueMean() const {
    if (_distanceQueue.Empty()) return 0;
    double sum = 0;
    for (double v : _distanceQueue) sum += v;
    return sum / _distanceQueue.Count();
}

void FlowAnalyser::Reset() {
    _vMatBuffer.release();
    _distanceQueue.Clear();
}

void FlowAnalyser::Dispose() {
    Reset();
    _flow.release();
    _resizedMouthMat.release();
    _grayMouthMat.release();
    _grayMouthMat.create(MouthSize, MouthSize, CV_8UC1);
    _flow.create(MouthSize, MouthSize, CV_32FC2);
}

// Skipped steps pull the mean down: peaks 0, 0, 10, 10, 10 give 6 and count as brushing, while a
// single 15 among four zeros gives 3 and does not.
bool MouthDetector::IsBrushing() const {
    if (QueueEmpty()) return false;
    const double mean = QueueMean();
    return mean > 3.5 && mean < 150;
}

}  // namespace BrushDetection
