#include "detection/ARLayer.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>

using BrushDetection::ARLayer;

// The layer is worked out only where the picture lands, and comes out as the whole layer warped,
// within the filter's rounding: turned, grown and shrunk, half off the layer and wholly off it.
// Outside its reach it is clear, and its reach holds what the whole layer holds there.
TEST(ARLayer, DrawsAsTheWholeLayerWarped) {
    cv::Mat picture(37, 29, CV_8UC4);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    const cv::Size size(864, 1056);
    struct Pose {
        float degrees, scale, x, y;
    };
    for (const Pose pose : {Pose{0, 1, 400, 500}, Pose{17, 3.7f, 430, 260}, Pose{-48, 0.6f, 12.5f, 1040},
                            Pose{171, 8, -30, 300}, Pose{90, 2, 2000, 300}}) {
        SCOPED_TRACE(std::to_string(pose.degrees) + " degrees at " + std::to_string(pose.scale));
        const float turn = pose.degrees * float(CV_PI) / 180.0f, c = std::cos(turn), s = std::sin(turn);
        const cv::Matx23f m(pose.scale * c, pose.scale * s, pose.x, -pose.scale * s, pose.scale * c, pose.y);
        cv::Mat whole;
        cv::warpAffine(picture, whole, m, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0, 0));
        const ARLayer made{picture, nullptr, m, size};
        ASSERT_FALSE(made.Empty());
        const cv::Mat layer = made.Draw();
        ASSERT_EQ(layer.size(), size);
        cv::Mat difference;
        cv::absdiff(layer, whole, difference);
        double most = 0;
        cv::minMaxLoc(difference.reshape(1), nullptr, &most);
        // OpenCV rounds each pixel's source position to 1/32 of a texel from the row's start, which
        // moves with the rectangle: a rare pixel lands one such step over, at most 255 / 32 levels
        // off on this noise picture.
        EXPECT_LE(most, 8);
        EXPECT_LT(cv::countNonZero(difference.reshape(1)), int(difference.total()) / 100);

        const cv::Rect reach = made.Reach();
        cv::Mat outside = whole.clone();
        if (!reach.empty()) outside(reach).setTo(cv::Scalar::all(0));
        EXPECT_EQ(cv::countNonZero(outside.reshape(1)), 0) << "the picture reaches nothing outside the reach";
        const cv::Mat part = made.DrawReach();
        ASSERT_EQ(part.size(), reach.size());
        if (!reach.empty()) {
            EXPECT_EQ(cv::norm(part, layer(reach), cv::NORM_INF), 0.0);
        }
    }
    // No picture, a picture that is not RGBA or a layer of no size: no layer at all.
    EXPECT_TRUE(ARLayer{}.Empty());
    EXPECT_TRUE((ARLayer{cv::Mat(4, 4, CV_8UC3), nullptr, cv::Matx23f::eye(), size}).Empty());
    EXPECT_TRUE((ARLayer{picture, nullptr, cv::Matx23f::eye(), {}}).Empty());
}
