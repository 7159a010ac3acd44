/*
 * Sets OpenCV's process-wide thread count to one.
 */
#include "detection/OpenCvThreads.h"

#include <opencv2/core/utility.hpp>

namespace BrushDetection {

void RunOpenCvLoopsOnCallingThread() { cv::setNumThreads(1); }

}  // namespace BrushDetection
