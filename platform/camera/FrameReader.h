#pragma once

#include <opencv2/core/mat.hpp>

#include <string>

#include "platform/base/Result.h"
#include "platform/camera/SourceOptions.h"

namespace platform::camera {

// Reads frames one at a time from a device or store; a CaptureSource runs it on its own thread.
// Open and Close are called from the thread that starts and stops the source, Read and Rewind
// from the capture thread, never at the same time.
class FrameReader {
public:
    enum class Outcome { FRAME, END, FAILED };

    virtual ~FrameReader() = default;

    virtual Status Open(const CaptureSettings& requested) = 0;
    // Fills `rgba` with a new upright RGBA picture (a fresh buffer the reader does not keep) and
    // its time in seconds. On FAILED, `error` says why.
    virtual Outcome Read(cv::Mat& rgba, double& timestamp, std::string& error) = 0;
    // Goes back to the first frame after END.
    virtual Status Rewind() = 0;
    virtual void Close() = 0;
    // Seconds between frames for stored frames; 0 for a live device whose reads wait for the next
    // frame themselves.
    virtual double FrameInterval() const = 0;
};

}  // namespace platform::camera
