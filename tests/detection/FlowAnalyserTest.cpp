#include "detection/FlowAnalyser.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

using namespace BrushDetection;

namespace {

// A crop of `size` in which a bright blob stands at `shift` pixels from its middle.
cv::Mat MovingBlob(cv::Size size, int shift) {
    cv::Mat crop(size, CV_8UC3, cv::Scalar(60, 80, 90));
    cv::circle(crop, {size.width / 2 + shift, size.height / 2 - shift / 2}, size.width / 5, cv::Scalar(230, 200, 170), cv::FILLED);
    cv::rectangle(crop, {4 + shift, 4}, {14 + shift, 12}, cv::Scalar(20, 40, 200), cv::FILLED);
    return crop;
}

}  // namespace

// Stepped together on one thread the analysers see every frame as each alone does: same peaks,
// same averages, skips and empty crops included.
TEST(FlowAnalyserTest, DetectEachGivesWhatEachDetectGives) {
    BrushSpeedDetector aloneHead, aloneHand, aloneMouth;
    BrushSpeedDetector head, hand, mouth;
    FlowAnalyser* const alone[] = {&aloneHead, &aloneHand, &aloneMouth};
    FlowAnalyser* const together[] = {&head, &hand, &mouth};
    const int shifts[] = {0, 3, 7, 2, 9, 9, 1, 6};
    for (int frame = 0; frame < 8; ++frame) {
        const int s = shifts[frame];
        const cv::Mat headCrop = MovingBlob({80, 70}, s), handCrop = MovingBlob({96, 90}, -s);
        // The mouth crop goes missing for a frame, as at the frame's edge.
        const cv::Mat mouthCrop = frame == 4 ? cv::Mat() : MovingBlob({40, 30}, s / 2);
        const cv::Mat* const crops[] = {&headCrop, &handCrop, &mouthCrop};
        const bool skip = frame == 6;
        for (int i = 0; i < 3; ++i) alone[i]->Detect(*crops[i], skip);
        FlowAnalyser::DetectEach(together, crops, skip);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(together[i]->DistanceAverage(), alone[i]->DistanceAverage()) << "frame " << frame << ", crop " << i;
    }
    EXPECT_GT(hand.DistanceAverage(), 0.0f);
}
