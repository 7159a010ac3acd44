// The three vision networks as the built asset pack ships them: OpenCV reads each one, and
// each answers with the shapes and values the detection code relies on.
#include <gtest/gtest.h>

#include <opencv2/dnn.hpp>

#include <algorithm>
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

// The activity file scores class 53 with the mean absolute frame-to-frame luma change in the
// clip's lower half and the other classes with fixed constants, 29 of them above 4.
class ActivityModel : public ::testing::Test {
 protected:
  // A 1x3x16x112x112 clip whose lower half steps by `step` grey levels on every channel from
  // one frame to the next, and whose upper half swings wildly (it must not count).
  static cv::Mat Clip(float step) {
    const int shape[] = {1, 3, 16, 112, 112};
    cv::Mat clip(5, shape, CV_32F);
    float* v = clip.ptr<float>();
    for (int c = 0; c < 3; ++c)
      for (int t = 0; t < 16; ++t)
        for (int y = 0; y < 112; ++y)
          for (int x = 0; x < 112; ++x)
            *v++ = y < 56 ? (t % 2 ? 100.0f : -100.0f) : (t % 2 ? step : 0.0f) - 50.0f;
    return clip;
  }

  int Rank(float step, float* score = nullptr) {
    std::vector<cv::Mat> outs = ForwardAll(net, Clip(step));
    EXPECT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].total(), 600u);
    const float* s = outs[0].ptr<float>();
    if (score) *score = s[53];
    return 1 + static_cast<int>(std::count_if(s, s + 600, [&](float v) { return v > s[53]; }));
  }

  cv::dnn::Net net = Read("Ygt89czxw4y9jNbH.bin");
};

TEST_F(ActivityModel, BrushScoreIsLowerHalfMotionEnergy) {
  float score = -1;
  Rank(0.0f, &score);
  EXPECT_NEAR(score, 0.0f, 1e-4f);
  Rank(10.0f, &score);
  EXPECT_NEAR(score, 10.0f, 1e-3f);
}

TEST_F(ActivityModel, RankCrossesThirtyAtTheThreshold) {
  EXPECT_EQ(Rank(0.0f), 599);
  EXPECT_EQ(Rank(3.995f), 31);  // the nearest constant below 4 is 4 - 4/569
  EXPECT_EQ(Rank(4.0f), 30);
  EXPECT_EQ(Rank(16.0f), 1);
}
