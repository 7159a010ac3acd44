// The three vision networks as the built asset pack ships them: OpenCV reads each one, and
// each answers with the shapes and values the detection code relies on.
#include <gtest/gtest.h>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string PackFile(const std::string& name) { return std::string(BB_BINARY_DIR) + "/assets/" + name; }

cv::dnn::Net Read(const std::string& name) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(PackFile(name));
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    return net;
}

std::vector<cv::Mat> ForwardAll(cv::dnn::Net& net, const cv::Mat& blob) {
    std::vector<cv::Mat> outs;
    net.setInput(blob);
    net.forward(outs, net.getUnconnectedOutLayersNames());
    return outs;
}

bool AllFinite(const cv::Mat& m) { return cv::checkRange(m); }

}  // namespace

TEST(ModelFiles, FaceDetectorGivesRegressionsThenScoresPerPrior) {
    cv::dnn::Net net = Read("htK63w9vGAQHUMC6.bin");
    const std::vector<std::string> names = net.getUnconnectedOutLayersNames();
    ASSERT_EQ(names, (std::vector<std::string>{"boxes", "scores"}));

    const int shape[] = {1, 3, 120, 160};
    cv::Mat blob(4, shape, CV_32F);
    cv::randu(blob, -1.0, 1.0);
    std::vector<cv::Mat> outs = ForwardAll(net, blob);
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].total(), 1118u * 4);
    ASSERT_EQ(outs[1].total(), 1118u * 2);
    EXPECT_TRUE(AllFinite(outs[0]));
    cv::Mat scores = outs[1].reshape(1, 1118);
    for (int r = 0; r < scores.rows; ++r) {
        ASSERT_NEAR(scores.at<float>(r, 0) + scores.at<float>(r, 1), 1.0f, 1e-5f) << "row " << r;
    }
}

TEST(ModelFiles, LandmarksGive68PointsInsideTheCrop) {
    cv::dnn::Net net = Read("w7jY8VbGs4o7jjna.bin");
    const int shape[] = {1, 3, 56, 56};
    cv::Mat blob(4, shape, CV_32F);
    cv::randu(blob, -1.0, 1.0);
    net.setInput(blob);
    cv::Mat out = net.forward("output");
    ASSERT_EQ(out.total(), 136u);
    EXPECT_TRUE(AllFinite(out));
    double lo = 0, hi = 0;
    cv::minMaxLoc(out.reshape(1, 1), &lo, &hi);
    EXPECT_GT(lo, -0.5);
    EXPECT_LT(hi, 1.5);
}

// The activity file scores class 53 with the fast motion beside the mouth (the crop's side
// blocks after the best small shift of the frame before, in steps of half a pixel at half size)
// and the other classes with fixed constants, 29 of them above 7.6 (evenly from 15.2 down).
class ActivityModel : public ::testing::Test {
protected:
    static constexpr int ClipSide = 112, ClipFrames = 16;
    // A clip whose value at (t, y, x) is `value` on every channel.
    template <typename F>
    static cv::Mat Clip(F value) {
        const int shape[] = {1, 3, ClipFrames, ClipSide, ClipSide};
        cv::Mat clip(5, shape, CV_32F);
        float* v = clip.ptr<float>();
        for (int c = 0; c < 3; ++c)
            for (int t = 0; t < ClipFrames; ++t)
                for (int y = 0; y < ClipSide; ++y)
                    for (int x = 0; x < ClipSide; ++x) *v++ = value(t, y, x);
        return clip;
    }
    // Beside the mouth every pixel brightens by `step` a frame; the middle columns, where the
    // mouth is, and the top and bottom rows swing wildly, which must not count.
    static cv::Mat SideStep(float step) {
        return Clip([step](int t, int y, int x) {
            const bool mouthOrEdge = (x >= 48 && x < 64) || y < 16 || y >= 96;
            return mouthOrEdge ? (t % 2 ? 100.0f : -100.0f) : t * step - 50.0f;
        });
    }

    float Score(const cv::Mat& clip, int* rank = nullptr) {
        std::vector<cv::Mat> outs = ForwardAll(net, clip);
        EXPECT_EQ(outs.size(), 1u);
        EXPECT_EQ(outs[0].total(), 600u);
        const float* s = outs[0].ptr<float>();
        if (rank) *rank = 1 + static_cast<int>(std::count_if(s, s + 600, [&](float v) { return v > s[53]; }));
        return s[53];
    }
    int Rank(float step) {
        int rank = 0;
        Score(SideStep(step), &rank);
        return rank;
    }

    cv::dnn::Net net = Read("Ygt89czxw4y9jNbH.bin");
};

TEST_F(ActivityModel, BrushScoreIsTheChangeBesideTheMouth) {
    EXPECT_NEAR(Score(SideStep(0.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(Score(SideStep(10.0f)), 10.0f, 1e-3f);
    // One frame step counts at most 16: a crop that jumps once (the face lost and found) does not
    // make a clip.
    EXPECT_NEAR(Score(SideStep(40.0f)), 16.0f, 1e-3f);
}

// What a tracked crop does on a still or talking face scores nothing: a textured picture moving
// by up to four pixels a frame, or flipping between two places (only the clip's first step,
// which has no frame two before, counts), and scores little when it drifts by a fraction of a
// pixel, as a swaying head moves the crop.
TEST_F(ActivityModel, ShiftsAndFlipsOfTheCropScoreNothing) {
    auto texture = [](float y, float x) {
        return 60.0f * std::sin(0.9f * x + 0.013f * x * x) * std::cos(0.7f * y + 0.011f * y * y);
    };
    EXPECT_NEAR(Score(Clip([&](int t, int y, int x) { return texture(y + 2.0f * t, x - 4.0f * t); })), 0.0f, 1e-3f);
    EXPECT_LT(Score(Clip([&](int t, int y, int x) { return texture(y, x + 7.0f * (t % 2)); })), 1.5f);
    // One pixel a frame is half a pixel at half size, between two whole shifts (10.1 with whole
    // shifts alone).
    auto smooth = [](float y, float x) { return 60.0f * std::sin(0.35f * x) * std::cos(0.245f * y); };
    EXPECT_LT(Score(Clip([&](int t, int y, int x) { return smooth(y + 0.5f * t, x + 1.0f * t); })), 4.0f);
    // The same picture moving by six pixels a frame, as a brush does, counts.
    int rank = 0;
    EXPECT_GT(Score(Clip([&](int t, int y, int x) { return texture(y, x + 6.0f * t); }), &rank), 7.6f);
    EXPECT_LE(rank, 30);
}

TEST_F(ActivityModel, RankCrossesThirtyAtTheThreshold) {
    EXPECT_EQ(Rank(0.0f), 599);
    EXPECT_EQ(Rank(7.59f), 31);  // the nearest constant below 7.6 is 7.6 - 7.6/569
    EXPECT_EQ(Rank(7.61f), 30);
    EXPECT_EQ(Rank(15.1f), 2);
    EXPECT_EQ(Rank(15.7f), 1);
}
