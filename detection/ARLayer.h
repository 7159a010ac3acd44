#pragma once

#include <opencv2/core.hpp>

#include <memory>

namespace BrushDetection {

// A photo's AR layer: `picture` (RGBA) warped by `placement` onto a clear RGBA layer of `size`, as
// cv::warpAffine draws it with linear filtering. A shot keeps the picture and its placement, not
// the photo-sized layer: the layer is drawn where the photo is blended, and there only on the
// rectangle the picture reaches. `owner` keeps the picture's pixels alive; they must not change
// while the layer is kept.
struct ARLayer {
    cv::Mat picture;
    std::shared_ptr<const void> owner;
    cv::Matx23f placement;
    cv::Size size;

    // No layer at all (nothing shown); a layer whose picture lands off it is clear, not empty.
    bool Empty() const { return picture.empty() || picture.type() != CV_8UC4 || size.empty(); }
    // The rectangle of the layer the picture reaches, the linear filter's reach around it
    // included; every pixel outside it is clear.
    cv::Rect Reach() const;
    // The layer's pixels on Reach().
    cv::Mat DrawReach() const;
    // The whole layer.
    cv::Mat Draw() const;

private:
    void DrawInto(cv::Mat& onto, cv::Rect reach) const;
};

}  // namespace BrushDetection
