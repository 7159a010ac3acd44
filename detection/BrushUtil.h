#pragma once

#include <opencv2/core.hpp>

namespace BrushDetection {

// Rectangle helpers shared by the face tracking and the dispatcher.
namespace BrushUtil {

// Grows (or shrinks) the rectangle about its centre by `factor`, then cuts it to `bounds`.
cv::Rect ScaleRect(const cv::Rect& rect, float factor, const cv::Rect& bounds);
// Moves a negative corner to 0 keeping the size, then cuts the size to fit the matrix. Changes
// the rectangle in place and returns it.
cv::Rect& RoundRectToMat(const cv::Mat& mat, cv::Rect& rect);
cv::Rect RoundRectToSize(cv::Size size, cv::Rect rect);
double Distance(cv::Point2d a, cv::Point2d b);
// True when the rectangle has area and lies inside the matrix: the only rectangles that may be
// used to cut a view out of it.
bool FitsIn(const cv::Rect& rect, const cv::Mat& mat);

}  // namespace BrushUtil
}  // namespace BrushDetection
