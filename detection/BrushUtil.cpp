/*
 * Integer rectangle arithmetic for regions of an image: scaling about the centre, trimming to a
 * size and testing the fit. The functions keep no state, and trimming can leave a rectangle
 * without area, which FitsIn detects.
 */
#include "detection/BrushUtil.h"

#include <algorithm>
#include <cmath>

namespace BrushDetection::BrushUtil {

cv::Rect ScaleRect(const cv::Rect& rect, float factor, const cv::Rect& bounds) {
    const int width = static_cast<int>(static_cast<float>(rect.width) * factor);
    const int height = static_cast<int>(static_cast<float>(rect.height) * factor);
    // Half the growth goes to each side, truncated to whole pixels: x 10, width 100 and factor 1.5
    // give x -15, width 150; cutting at a left bound of 0 leaves width 135.
    int x = rect.x - static_cast<int>(static_cast<float>(rect.width) * (factor - 1) / 2);
    int y = rect.y - static_cast<int>(static_cast<float>(rect.height) * (factor - 1) / 2);
    int w = width;
    int h = height;
    const int left = bounds.x, top = bounds.y, right = bounds.x + bounds.width, bottom = bounds.y + bounds.height;
    if (x < left) {
        w -= left - x;
        x = left;
    }
    if (y < top) {
        h -= top - y;
        y = top;
    }
    if (x + w > right) w = right - x;
    if (y + h > bottom) h = bottom - y;
    // A rectangle wholly beyond an edge yields the entire bounds; one merely touching it keeps a
    // zero side.
    if (w < 0 || h < 0) return bounds;
    const int W = bounds.width, H = bounds.height;
    x = std::clamp(x, 0, W);
    w = std::clamp(w, 0, W);
    y = std::clamp(y, 0, H);
    h = std::clamp(h, 0, H);
    return {x, y, w, h};
}

cv::Rect RoundRectToSize(cv::Size size, cv::Rect rect) {
    if (rect.x < 0) rect.x = 0;
    if (rect.y < 0) rect.y = 0;
    // A corner past the right edge turns the width negative: x 120 in a 100-wide image gives -20.
    if (rect.x + rect.width > size.width) rect.width = size.width - rect.x;
    if (rect.y + rect.height > size.height) rect.height = size.height - rect.y;
    return rect;
}

cv::Rect& RoundRectToMat(const cv::Mat& mat, cv::Rect& rect) {
    rect = RoundRectToSize(mat.size(), rect);
    return rect;
}

double Distance(cv::Point2d a, cv::Point2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool FitsIn(const cv::Rect& rect, const cv::Mat& mat) {
    return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= mat.cols &&
           rect.y + rect.height <= mat.rows;
}

}  // namespace BrushDetection::BrushUtil
