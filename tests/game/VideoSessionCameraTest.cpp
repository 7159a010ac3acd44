#include "game/VideoSessionCamera.h"

#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "game/SessionView.h"
#include "platform/camera/PushedFrameSource.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

// The session on the live camera path: the shipped networks and the camera manager on a front
// camera whose frames the test pushes (a 90-degree sensor, as on a phone).
class VideoSessionCameraTest : public SessionFixture {
protected:
    std::unique_ptr<SessionCamera> MakeCamera() override {
        platform::camera::CameraDevice device;
        device.name = "pushed";
        device.availableResolutions = {{352, 288}};
        EXPECT_TRUE(registry
                        .Add(device,
                             [this] {
                                 platform::camera::SourceOptions options;
                                 options.rotationAngle = 90;
                                 auto made = std::make_unique<platform::camera::PushedFrameSource>(options);
                                 source = made.get();
                                 return made;
                             })
                        .ok());
        return std::make_unique<VideoSessionCamera>(cv::Size(720, 1280), registry);
    }
    // One camera frame, then one app frame.
    void PushFrame() {
        if (source != nullptr) {
            EXPECT_TRUE(source->Push(cv::Mat(288, 352, CV_8UC4, cv::Scalar(200, 120, 80, 255)), clock).ok());
        }
        clock += Frame;
        engine.Step(Frame);
    }

    platform::camera::CameraRegistry registry;
    platform::camera::PushedFrameSource* source = nullptr;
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
    // No face in a plain picture: nothing tracked, nothing brushed.
    EXPECT_FALSE(game->Camera().IsFaceTracking());
    game->GameReset();
    EXPECT_FALSE(game->Camera().IsRunning());
}

}  // namespace
}  // namespace game
