/*
 * Exercises the texture a game loop polls for camera pictures, using a source that the test feeds
 * by hand. Push stores a frame on the source's side, and the next BeginFrame makes the newest one
 * current and sets didUpdateThisFrame for that rendered frame. Play must come before the first
 * Push, because a source that is not running refuses frames. The tests also cover the placeholder
 * before any frame, orientation, stopping and restarting, and a camera that fails to open.
 */
#include "platform/camera/CameraTexture.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/camera/CaptureSource.h"
#include "platform/camera/PushedFrameSource.h"

using platform::camera::CameraTexture;
using platform::camera::CaptureSource;
using platform::camera::PushedFrameSource;
using platform::camera::SourceOptions;

namespace {

// cv::Mat takes rows before columns, hence height first. The value fills all four channels, alpha
// included.
cv::Mat Picture(int width, int height, uchar value) { return cv::Mat(height, width, CV_8UC4, cv::Scalar::all(value)); }

// Pairs a texture with a plain pointer to the source it owns, so a test can push frames after
// ownership has moved. The pointer is taken before the move and is valid only while texture lives.
struct PushedTexture {
    explicit PushedTexture(SourceOptions options = {}) {
        auto owned = std::make_unique<PushedFrameSource>(options);
        source = owned.get();
        texture = std::make_unique<CameraTexture>(std::move(owned));
    }
    PushedFrameSource* source;
    std::unique_ptr<CameraTexture> texture;
};

}  // namespace

TEST(CameraTexture, ReportsThePlaceholderSizeUntilTheFirstFrame) {
    PushedTexture t;
    ASSERT_TRUE(t.texture->Play());
    t.texture->BeginFrame();
    EXPECT_FALSE(t.texture->didUpdateThisFrame());
    EXPECT_EQ(t.texture->width(), 16);
    EXPECT_EQ(t.texture->height(), 16);
    EXPECT_EQ(t.texture->Rgba().size(), cv::Size(16, 16));
    EXPECT_EQ(t.texture->CurrentFrame(), nullptr);

    ASSERT_TRUE(t.source->Push(Picture(320, 240, 9), 0.0));
    t.texture->BeginFrame();
    EXPECT_TRUE(t.texture->didUpdateThisFrame());
    EXPECT_EQ(t.texture->width(), 320);
    EXPECT_EQ(t.texture->height(), 240);
}

TEST(CameraTexture, UpdatesInExactlyOneRenderedFramePerArrivedFrame) {
    PushedTexture t;
    ASSERT_TRUE(t.texture->Play());
    ASSERT_TRUE(t.source->Push(Picture(4, 4, 1), 0.0));
    t.texture->BeginFrame();
    EXPECT_TRUE(t.texture->didUpdateThisFrame());
    t.texture->BeginFrame();
    EXPECT_FALSE(t.texture->didUpdateThisFrame());
    t.texture->BeginFrame();
    EXPECT_FALSE(t.texture->didUpdateThisFrame());

    // Three frames between two rendered frames: the newest is shown once, the others dropped.
    for (uchar value : {2, 3, 4}) ASSERT_TRUE(t.source->Push(Picture(4, 4, value), value / 30.0));
    t.texture->BeginFrame();
    EXPECT_TRUE(t.texture->didUpdateThisFrame());
    EXPECT_EQ(t.texture->Rgba().at<cv::Vec4b>(0, 0)[0], 4);
    // The pushes since the last BeginFrame were numbers 2, 3 and 4. Number 4 is shown, so 2 and 3
    // make up the dropped count; number 1 was shown earlier and is not in it.
    EXPECT_EQ(t.texture->CurrentFrame()->Sequence(), 4u);
    EXPECT_EQ(t.texture->DroppedFrames(), 2u);
    t.texture->BeginFrame();
    EXPECT_FALSE(t.texture->didUpdateThisFrame());
}

TEST(CameraTexture, SharesFramePixelsAndNeverSeesLaterChangesOfPushedPictures) {
    PushedTexture t;
    ASSERT_TRUE(t.texture->Play());
    cv::Mat picture = Picture(8, 8, 50);
    ASSERT_TRUE(t.source->Push(picture, 0.0));
    picture.setTo(cv::Scalar::all(99));  // the pusher keeps its buffer; the frame is its own copy
    t.texture->BeginFrame();
    const cv::Mat view = t.texture->Rgba();
    EXPECT_EQ(view.at<cv::Vec4b>(3, 3)[2], 50);
    // Copying a cv::Mat shares its pixels, so equal data pointers show that the texture hands out
    // the frame's own memory.
    EXPECT_EQ(view.data, t.texture->CurrentFrame()->Rgba().data);
    EXPECT_EQ(t.texture->CurrentFrame()->Pixels().size(), 8u * 8u * 4u);
}

TEST(CameraTexture, ReportsTheFramesRotationAndMirroring) {
    // The last case sets both the emulated sensor and an angle of 180: the sensor wins, giving 90
    // degrees and 352 x 288.
    struct Case {
        SourceOptions options;
        int angle;
        bool mirrored;
        int width, height;
    } cases[] = {
        {{}, 0, false, 640, 480},
        {{.rotationAngle = 270, .verticallyMirrored = true}, 270, true, 640, 480},
        {{.emulatePhoneSensor = true, .rotationAngle = 180}, 90, false, 352, 288},
    };
    for (const Case& c : cases) {
        PushedTexture t(c.options);
        // Orientation belongs to the current frame, so before the first one it reads 0 and
        // unmirrored whatever the options say.
        EXPECT_EQ(t.texture->videoRotationAngle(), 0);
        EXPECT_FALSE(t.texture->videoVerticallyMirrored());
        ASSERT_TRUE(t.texture->Play());
        ASSERT_TRUE(t.source->Push(Picture(640, 480, 5), 0.0));
        t.texture->BeginFrame();
        EXPECT_EQ(t.texture->videoRotationAngle(), c.angle);
        EXPECT_EQ(t.texture->videoVerticallyMirrored(), c.mirrored);
        EXPECT_EQ(t.texture->width(), c.width);
        EXPECT_EQ(t.texture->height(), c.height);
    }
}

TEST(CameraTexture, StopKeepsThePictureAndPushesAreRefusedUntilPlayedAgain) {
    PushedTexture t;
    EXPECT_FALSE(t.source->Push(Picture(4, 4, 1), 0.0));
    ASSERT_TRUE(t.texture->Play());
    EXPECT_TRUE(t.texture->IsPlaying());
    ASSERT_TRUE(t.source->Push(Picture(4, 4, 1), 0.0));
    t.texture->BeginFrame();
    t.texture->Stop();
    EXPECT_FALSE(t.texture->IsPlaying());
    EXPECT_FALSE(t.texture->didUpdateThisFrame());
    EXPECT_EQ(t.texture->width(), 4);
    EXPECT_FALSE(t.source->Push(Picture(4, 4, 2), 0.0));
    EXPECT_FALSE(t.source->Push(cv::Mat(4, 4, CV_8UC3), 0.0));

    // A new run numbers from 1 again and its first frame still shows.
    ASSERT_TRUE(t.texture->Play());
    // The frame shown before the stop was also number 1, so comparing numbers across runs would
    // miss this one. The width of 6 proves that the new picture got through.
    ASSERT_TRUE(t.source->Push(Picture(6, 6, 3), 0.0));
    t.texture->BeginFrame();
    EXPECT_TRUE(t.texture->didUpdateThisFrame());
    EXPECT_EQ(t.texture->width(), 6);
}

TEST(CameraTexture, ACameraThatCannotOpenGivesAnErrorNotACrash) {
    CameraTexture texture(CaptureSource::Webcam("/nonexistent/video7"));
    // The failure comes back in the Status, whose text names the device path, and the texture
    // stays stopped with its placeholder size.
    platform::Status played = texture.Play();
    ASSERT_FALSE(played);
    EXPECT_NE(played.error().find("/nonexistent/video7"), std::string::npos);
    EXPECT_FALSE(texture.IsPlaying());
    texture.BeginFrame();
    EXPECT_FALSE(texture.didUpdateThisFrame());
    EXPECT_EQ(texture.width(), 16);
}
