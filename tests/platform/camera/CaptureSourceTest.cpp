/*
 * Runs capture sources that produce frames on a thread of their own: video files, picture folders
 * and generator functions. Most tests read through a CameraTexture, while the others wait on the
 * source's FrameSlot directly. Errors show up in two places: Start reports what is wrong before
 * the run begins, and LastError holds what went wrong during it. Tests that count or compare
 * successive frames use lockstep pacing, so a slow test machine does not lose pictures.
 */
#include "platform/camera/CaptureSource.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/camera/CameraTexture.h"

using platform::camera::CameraTexture;
using platform::camera::CaptureSource;
using platform::camera::FramePacing;
using platform::camera::FrameSlot;
using platform::camera::SourceOptions;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own. The process id and the test name are both in the
// path, so tests running at the same time in separate processes do not share files.
class CaptureSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / ("bb_camera_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A BGR picture whose whole area has one grey level, easy to tell apart after compression.
    static cv::Mat Grey(int level) { return cv::Mat(120, 160, CV_8UC3, cv::Scalar::all(level)); }

    // Five seconds is only the upper limit for a slow machine. The wait gives false sooner when
    // the run has ended, which the tests use to detect the end.
    static bool NextFrame(CameraTexture& texture) {
        return texture.WaitForFrame(FrameSlot::Clock::now() + std::chrono::seconds(5));
    }

    static SourceOptions Lockstep(bool loop = false) {
        SourceOptions options;
        options.pacing = FramePacing::LOCKSTEP;
        options.loop = loop;
        return options;
    }

    fs::path folder_;
};

}  // namespace

TEST_F(CaptureSourceTest, VideoFileDeliversEveryFrameInOrderAtItsFrameRate) {
    const fs::path file = folder_ / "clip.avi";
    {
        // The writer lives in its own block because its destructor completes the AVI file, which
        // must happen before the source opens it.
        cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25, cv::Size(160, 120));
        ASSERT_TRUE(writer.isOpened());
        for (int level : {20, 80, 140, 200}) writer.write(Grey(level));
    }
    auto owned = CaptureSource::VideoFile(file, Lockstep());
    // Kept because the texture takes over ownership below; Ended and LastError are asked of the
    // source itself.
    CaptureSource* source = owned.get();
    CameraTexture texture(std::move(owned));
    ASSERT_TRUE(texture.Play());
    for (int i = 0, level = 20; i < 4; ++i, level += 60) {
        ASSERT_TRUE(NextFrame(texture)) << "frame " << i;
        EXPECT_EQ(texture.width(), 160);
        EXPECT_EQ(texture.height(), 120);
        // Motion JPEG is lossy, so the level may be off by 6. The written levels lie 60 apart, so
        // a skipped or swapped frame still fails.
        EXPECT_NEAR(texture.Rgba().at<cv::Vec4b>(60, 80)[1], level, 6);
        EXPECT_EQ(texture.Rgba().at<cv::Vec4b>(60, 80)[3], 255);
        EXPECT_DOUBLE_EQ(texture.CurrentFrame()->Timestamp(), i / 25.0);
    }
    EXPECT_FALSE(NextFrame(texture));  // the run ended: the wait returns at once
    EXPECT_TRUE(source->Ended());
    EXPECT_FALSE(source->LastError());
    EXPECT_EQ(texture.DroppedFrames(), 0u);
}

TEST_F(CaptureSourceTest, ImageSequenceReadsPicturesInNameOrderAndLoops) {
    // The files are written as b, a, c, so a result of a, b, c must come from sorting by name and
    // not from creation order.
    ASSERT_TRUE(cv::imwrite((folder_ / "b.png").string(), Grey(100)));
    ASSERT_TRUE(cv::imwrite((folder_ / "a.png").string(), Grey(50)));
    ASSERT_TRUE(cv::imwrite((folder_ / "c.jpg").string(), Grey(150)));
    std::ofstream(folder_ / "notes.txt") << "not a picture";

    CameraTexture texture(CaptureSource::ImageSequence(folder_, 10, Lockstep(true)));
    ASSERT_TRUE(texture.Play());
    std::vector<int> levels;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(NextFrame(texture));
        levels.push_back(texture.Rgba().at<cv::Vec4b>(10, 10)[0]);
        times.push_back(texture.CurrentFrame()->Timestamp());
    }
    ASSERT_EQ(levels.size(), 5u);
    EXPECT_EQ(levels[0], 50);
    EXPECT_EQ(levels[1], 100);
    // Only c is a JPEG and needs a tolerance; the PNG levels come back exactly.
    EXPECT_NEAR(levels[2], 150, 3);
    EXPECT_EQ(levels[3], 50);  // started over
    EXPECT_EQ(levels[4], 100);
    // The fifth frame has index 4, and 4 / 10 = 0.4, although it shows the second file again.
    EXPECT_DOUBLE_EQ(times[4], 0.4);  // time keeps rising across the loop
}

TEST_F(CaptureSourceTest, EmulatedSensorTurnsStoredPicturesLikeAPhoneCamera) {
    // One solid colour survives the crop, scaling and turn, so any pixel can be used to check the
    // channel order.
    ASSERT_TRUE(cv::imwrite((folder_ / "frame.png").string(), cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 255))));
    SourceOptions options = Lockstep();
    options.emulatePhoneSensor = true;
    CameraTexture texture(CaptureSource::ImageSequence(folder_, 30, options));
    ASSERT_TRUE(texture.Play());
    ASSERT_TRUE(NextFrame(texture));
    EXPECT_EQ(texture.width(), 352);
    EXPECT_EQ(texture.height(), 288);
    EXPECT_EQ(texture.videoRotationAngle(), 90);
    EXPECT_EQ(texture.Rgba().at<cv::Vec4b>(100, 100), cv::Vec4b(255, 0, 0, 255));  // BGR red read as RGBA red
}

TEST_F(CaptureSourceTest, RealTimeGeneratorKeepsProducingAndStopsPromptly) {
    auto source =
        CaptureSource::Generated([](uint64_t index) { return cv::Mat(8, 8, CV_8UC4, cv::Scalar::all(index % 256)); },
                                 200);
    ASSERT_TRUE(source->Start({}));
    EXPECT_TRUE(source->IsRunning());
    auto first = source->Slot().WaitNewer(0, FrameSlot::Clock::now() + std::chrono::seconds(5));
    ASSERT_NE(first, nullptr);
    // Passing the first frame's number asks for a strictly newer one, so the same frame cannot be
    // returned twice.
    auto later = source->Slot().WaitNewer(first->Sequence(), FrameSlot::Clock::now() + std::chrono::seconds(5));
    ASSERT_NE(later, nullptr);
    EXPECT_GT(later->Timestamp(), first->Timestamp());
    source->Stop();
    EXPECT_FALSE(source->IsRunning());
    // Sequence numbers start at 1 and generator indices at 0, so frame 1 carries level 0 and frame
    // 257 carries 256 % 256 = 0 again.
    EXPECT_EQ(first->Rgba().at<cv::Vec4b>(0, 0)[0], (first->Sequence() - 1) % 256);  // frames outlive their source
}

// A camera whose read never returns (stalled, until its driver gives up) stops at once: the stop
// does not wait for the read, and the source can go away before the read returns. Its thread then
// ends without touching it, and it cannot start again.
TEST_F(CaptureSourceTest, AStalledReadDoesNotHoldUpTheStop) {
    // Handshake between the test and the blocked generator. It is held by shared_ptr, and the
    // generator captures its own reference, because the capture thread can still be using it after
    // the source is destroyed.
    struct Stall {
        std::mutex mutex;
        std::condition_variable signal;
        bool released = false;
        bool returned = false;
    };
    auto stall = std::make_shared<Stall>();
    auto source = CaptureSource::Generated(
        [stall](uint64_t index) {
            // Index 0 passes straight through, so the test can see that the run works; from index
            // 1 on, the generator blocks until released.
            if (index > 0) {
                std::unique_lock lock(stall->mutex);
                stall->signal.wait(lock, [&] { return stall->released; });
                // Set under the mutex and then signalled, so the test's wait_for below cannot miss
                // the change.
                stall->returned = true;
                stall->signal.notify_all();
            }
            return cv::Mat(8, 8, CV_8UC4, cv::Scalar::all(1));
        },
        200);
    ASSERT_TRUE(source->Start({}));
    ASSERT_NE(source->Slot().WaitNewer(0, FrameSlot::Clock::now() + std::chrono::seconds(5)), nullptr);
    // The second read is under way and stalls.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto before = std::chrono::steady_clock::now();
    source->Stop();
    // Stop may wait up to StopWait for the thread; the extra 300 ms allows for scheduling on a
    // busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, CaptureSource::StopWait + std::chrono::milliseconds(300));
    EXPECT_FALSE(source->IsRunning());
    EXPECT_FALSE(source->LastError().has_value()) << "a stop is no failure";
    EXPECT_FALSE(source->Start({}).ok());
    // Destroyed on purpose while the generator is still blocked. The release comes only
    // afterwards, so the read returns to a source that no longer exists.
    source.reset();
    std::unique_lock lock(stall->mutex);
    stall->released = true;
    stall->signal.notify_all();
    // wait_for gives up the mutex while it sleeps, which lets the generator wake, take it and set
    // returned.
    EXPECT_TRUE(stall->signal.wait_for(lock, std::chrono::seconds(5), [&] { return stall->returned; }));
    lock.unlock();
    // The thread hands its frame to nobody and ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(CaptureSourceTest, SourcesThatCannotOpenGiveErrors) {
    ASSERT_TRUE(fs::create_directories(folder_ / "empty"));
    std::ofstream(folder_ / "broken.avi") << "no video here";
    // Pairs a source that must fail with a piece of the error text its Start must give.
    struct Case {
        std::unique_ptr<CaptureSource> source;
        std::string fragment;
    };
    std::vector<Case> cases;
    cases.push_back({CaptureSource::VideoFile(folder_ / "missing.avi"), "does not exist"});
    cases.push_back({CaptureSource::VideoFile(folder_ / "broken.avi"), "could not be decoded"});
    cases.push_back({CaptureSource::ImageSequence(folder_ / "empty", 30), "holds no PNG or JPEG"});
    cases.push_back({CaptureSource::ImageSequence(folder_ / "missing", 30), "cannot be read"});
    // The folder holds no pictures either, so this case expects the rate of 0 to be the problem
    // reported.
    cases.push_back({CaptureSource::ImageSequence(folder_, 0), "frame rate"});
    cases.push_back({CaptureSource::Generated(nullptr, 30), "needs a generator"});
    for (Case& c : cases) {
        platform::Status started = c.source->Start({});
        ASSERT_FALSE(started) << c.fragment;
        EXPECT_NE(started.error().find(c.fragment), std::string::npos) << started.error();
        EXPECT_FALSE(c.source->IsRunning());
    }
}

TEST_F(CaptureSourceTest, ABrokenPictureEndsTheRunWithAClearError) {
    ASSERT_TRUE(cv::imwrite((folder_ / "a.png").string(), Grey(10)));
    std::ofstream(folder_ / "b.png") << "not a png";
    auto owned = CaptureSource::ImageSequence(folder_, 30, Lockstep(true));
    CaptureSource* source = owned.get();
    CameraTexture texture(std::move(owned));
    ASSERT_TRUE(texture.Play());
    ASSERT_TRUE(NextFrame(texture));
    // The run stops at b.png although looping is on: a broken picture is neither skipped nor
    // retried from the start.
    EXPECT_FALSE(NextFrame(texture));
    ASSERT_TRUE(source->LastError());
    EXPECT_NE(source->LastError()->find("b.png"), std::string::npos);
    // A failed run does not reset the texture's playing state, so a caller has to ask LastError to
    // tell a failure from a quiet camera.
    EXPECT_TRUE(texture.IsPlaying());
}

TEST_F(CaptureSourceTest, GeneratorThatThrowsOrMakesTheWrongTypeFailsTheRun) {
    struct Case {
        CaptureSource::Generator generator;
        std::string fragment;
    } cases[] = {
        {[](uint64_t) -> cv::Mat { throw std::runtime_error("boom"); }, "boom"},
        {[](uint64_t) { return cv::Mat(4, 4, CV_8UC3); }, "not 8-bit RGBA"},
    };
    for (const Case& c : cases) {
        auto source = CaptureSource::Generated(c.generator, 1000, Lockstep());
        // Start succeeds because the generator's fault appears only once the run is under way. The
        // wait then yields no frame, and the reason is read from LastError.
        ASSERT_TRUE(source->Start({}));
        EXPECT_FALSE(source->Slot().WaitNewer(0, FrameSlot::Clock::now() + std::chrono::seconds(5)));
        ASSERT_TRUE(source->LastError());
        EXPECT_NE(source->LastError()->find(c.fragment), std::string::npos);
    }
}
