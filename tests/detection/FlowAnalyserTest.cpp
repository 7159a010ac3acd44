#include "detection/FlowAnalyser.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <deque>
#include <filesystem>

#include "RealFaces.h"

using namespace BrushDetection;

namespace {

// The analysis as plain OpenCV steps, each image its own: shrink, grey, equalise, flow from rest
// against the previous crop, the flow split into its two components, the peak, the mean of the
// last five.
class PlainFlow {
public:
    float Detect(const cv::Mat& rgbCrop, bool skip) {
        cv::Mat grey(FlowAnalyser::MouthSize, FlowAnalyser::MouthSize, CV_8UC1, cv::Scalar::all(0));
        if (rgbCrop.empty()) {
            skip = true;
        } else {
            cv::Mat resized;
            cv::resize(rgbCrop, resized, grey.size(), 0, 0, cv::INTER_LINEAR);
            cv::cvtColor(resized, grey, cv::COLOR_RGB2GRAY);
            cv::equalizeHist(grey, grey);
        }
        double peak = 0;
        if (!skip && !previous_.empty()) {
            flow_.setTo(cv::Scalar::all(0));
            dis_->calc(previous_, grey, flow_);
            cv::Mat parts[2];
            cv::split(flow_, parts);
            cv::Mat lengths = parts[0].mul(parts[0]) + parts[1].mul(parts[1]);
            cv::minMaxLoc(lengths, nullptr, &peak);
        }
        peaks_.push_back(peak);
        if (peaks_.size() > FlowAnalyser::QueueSize) peaks_.pop_front();
        previous_ = grey.clone();
        double sum = 0;
        for (double p : peaks_) sum += p;
        return static_cast<float>(sum / peaks_.size());
    }
    void Reset() {
        previous_.release();
        peaks_.clear();
    }

private:
    cv::Ptr<cv::DISOpticalFlow> dis_ = cv::DISOpticalFlow::create(cv::DISOpticalFlow::PRESET_ULTRAFAST);
    cv::Mat flow_{FlowAnalyser::MouthSize, FlowAnalyser::MouthSize, CV_32FC2};
    cv::Mat previous_;
    std::deque<double> peaks_;
};

}  // namespace

// The analyser keeps its images from step to step and reads the peak off the flow as it comes;
// on a real brushing clip's mouth crops, with an empty crop, skipped steps and a reset among
// them, it must give the plain steps' averages exactly.
TEST(FlowAnalyserTest, ItsAveragesEqualThePlainStepsOnARealBrushingClip) {
    if (!std::filesystem::exists(realfaces::PhotoRoot)) GTEST_SKIP() << "opencv-doc is not installed";
    const auto& photo = realfaces::Photos().front();
    const cv::Mat rgb = realfaces::LoadRgb(photo);
    ASSERT_FALSE(rgb.empty());
    brushclip::ClipSettings settings;
    settings.frames = 40;
    const auto frames = brushclip::MakeFrames(rgb, photo.face, settings);
    ASSERT_EQ(frames.size(), 40u);
    // The mouth region of a face at the clip's usual place, and a wider one (the hand crop).
    const cv::Rect mouth(110, 190, 70, 50), hand(90, 170, 110, 90);

    BrushSpeedDetector analyser;
    PlainFlow plain;
    int moving = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        cv::Mat frame;
        cv::cvtColor(frames[i], frame, cv::COLOR_RGBA2RGB);
        const cv::Mat crop = i == 12 || i == 31 ? cv::Mat() : frame(i % 2 ? mouth : hand);
        const bool skip = i == 20;
        if (i == 30) {
            analyser.Reset();
            plain.Reset();
        }
        analyser.Detect(crop, skip);
        const float expected = plain.Detect(crop, skip);
        EXPECT_EQ(analyser.DistanceAverage(), expected) << "frame " << i;
        moving += expected > 0.5f;
    }
    EXPECT_GT(moving, 10);
}
