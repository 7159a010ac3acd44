#include "game/VideoSessionCamera.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>

#include "SessionFixture.h"
#include "game/SessionView.h"
#include "platform/base/ThreadPool.h"
#include "platform/ui/Image.h"
#include "tests/detection/PushedCamera.h"
#include "tools/brushclip/ClipMaker.h"

namespace game {
namespace {

// The session on the live camera path: the shipped networks and the camera manager on a front
// camera whose frames the test pushes (a 90-degree sensor, as on a phone).
class VideoSessionCameraTest : public SessionFixture {
protected:
    std::unique_ptr<SessionCamera> MakeCamera() override {
        phoneCamera.emplace(platform::camera::SourceOptions{.emulatePhoneSensor = true});
        return std::make_unique<VideoSessionCamera>(cv::Size(720, 1280), phoneCamera->registry);
    }
    // One camera frame (the clip's next, or a plain picture), then one app frame whose detection
    // work finishes before the next, as a real camera's 33 ms allow even on a loaded machine.
    void PushFrame() {
        const cv::Mat frame = clip.empty() ? cv::Mat(352, 288, CV_8UC4, cv::Scalar(200, 120, 80, 255))
                                           : clip[size_t(pushed++) % clip.size()];
        if (phoneCamera && phoneCamera->source != nullptr) {
            EXPECT_TRUE(phoneCamera->source->Push(frame, clock).ok());
        }
        clock += Frame;
        engine.Step(Frame);
        platform::ThreadPool::Shared().WaitIdle();
    }
    void PushFor(float seconds) {
        for (float t = 0; t < seconds; t += Frame) PushFrame();
    }

    std::vector<cv::Mat> clip;
    int pushed = 0;

    std::optional<PushedCamera> phoneCamera;
    double clock = 0;
};

TEST_F(VideoSessionCameraTest, StandbyWaitsForTheCameraThenItsPictureShowsBehindTheGame) {
    bool ready = false;
    game->GameStandby([&ready] { ready = true; });
    EXPECT_FALSE(ready);
    for (int i = 0; i < 60 && !ready; ++i) PushFrame();
    ASSERT_TRUE(ready);
    EXPECT_TRUE(game->Camera().IsRunning());
    for (int i = 0; i < 3; ++i) PushFrame();
    const platform::ui::Image& picture = *game->View().cameraImage;
    ASSERT_NE(picture.GetSprite(), nullptr);
    EXPECT_EQ(picture.GetSprite()->Rect().width, 288);
    EXPECT_EQ(picture.GetSprite()->Rect().height, 352);
    // App frames without a new camera frame leave the picture as it was uploaded; the next camera
    // frame is taken up in the frame it arrives.
    const platform::render::Texture& texture = *picture.GetSprite()->GetTexture();
    const uint32_t uploaded = texture.Version();
    for (int i = 0; i < 3; ++i) {
        engine.Step(Frame);
        platform::ThreadPool::Shared().WaitIdle();
    }
    EXPECT_EQ(texture.Version(), uploaded);
    ASSERT_TRUE(phoneCamera->source->Push(cv::Mat(352, 288, CV_8UC4, cv::Scalar(20, 200, 60, 255)), clock).ok());
    engine.Step(Frame);
    EXPECT_EQ(texture.Version(), uploaded + 1);
    EXPECT_EQ(texture.Pixels()[1], 200);
    // No face in a plain picture: nothing tracked, nothing brushed.
    EXPECT_FALSE(game->Camera().IsFaceTracking());
    game->GameReset();
    EXPECT_FALSE(game->Camera().IsRunning());
}

// The detection drives the session: a clip made from a real face photo, a brush moving at 3 Hz
// by the mouth, recognised as brushing; its strokes clean the teeth and charge the partner.
TEST_F(VideoSessionCameraTest, ABrushingClipOnTheLiveCameraCleansTheTeeth) {
    const std::filesystem::path photo = "/usr/share/doc/opencv-doc/opencv4/html/227943776_1.jpg";
    if (!std::filesystem::exists(photo)) GTEST_SKIP() << "opencv-doc is not installed";
    cv::Mat rgb;
    cv::cvtColor(cv::imread(photo.string()), rgb, cv::COLOR_BGR2RGB);
    clip = brushclip::MakeFrames(rgb, {145, 78, 146, 209}, {});
    bool ready = false;
    game->GameStandby([&ready] { ready = true; });
    for (int i = 0; i < 60 && !ready; ++i) PushFrame();
    ASSERT_TRUE(ready);
    game->GameStart();
    for (int i = 0; i < 8 * 30 && game->status != GameController::State::GAMEPLAY; ++i) PushFrame();
    ASSERT_EQ(game->status, GameController::State::GAMEPLAY);
    // Brushing is recognised after a few seconds of it; the first strokes then clean.
    const float start = game->CleanRatio();
    for (int i = 0; i < 20 * 30 && game->CleanRatioTracker().max <= start; ++i) PushFrame();
    EXPECT_TRUE(game->Camera().IsFaceTracking());
    EXPECT_GT(game->CleanRatioTracker().max, start);
}

}  // namespace
}  // namespace game
