#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/camera/FrameReader.h"
#include "platform/camera/FrameSource.h"

namespace platform::camera {

// A frame source that reads on its own capture thread and leaves each frame in the latest-frame
// slot: a frame the consumer has not taken when the next one arrives is dropped. When a run ends
// (a stream that does not loop, or a failure) the slot closes, so waiters wake at once.
//
// Stop never waits long for the thread: a read that does not return (a stalled webcam, until the
// driver gives up about ten seconds later) is left to end on its own. That thread then closes its
// reader and ends without touching the source again, which may be gone by then; such a source
// cannot start again (a camera is opened anew for each start anyway).
class CaptureSource final : public FrameSource {
public:
    // Makes the upright RGBA picture of frame `index` (counting from 0); an empty matrix ends the
    // stream. Runs on the capture thread.
    using Generator = std::function<cv::Mat(uint64_t index)>;

    // How long Stop waits for the capture thread to finish its read.
    static constexpr std::chrono::milliseconds StopWait{200};

    CaptureSource(std::unique_ptr<FrameReader> reader, SourceOptions options);
    ~CaptureSource() override;

    // A V4L2 camera node such as "/dev/video0", read through OpenCV.
    static std::unique_ptr<CaptureSource> Webcam(std::string devicePath, SourceOptions options = {});
    // A video file OpenCV can decode, at the file's own frame rate.
    static std::unique_ptr<CaptureSource> VideoFile(std::filesystem::path path, SourceOptions options = {});
    // The PNG and JPEG files of a folder in name order, at `fps` frames per second.
    static std::unique_ptr<CaptureSource> ImageSequence(std::filesystem::path folder, double fps,
                                                        SourceOptions options = {});
    // Frames made by a function, at `fps` frames per second.
    static std::unique_ptr<CaptureSource> Generated(Generator generator, double fps, SourceOptions options = {});

    Status Start(const CaptureSettings& requested) override;
    void Stop() override;
    bool IsRunning() const override;

    // Why the last run stopped delivering frames, when it failed; cleared by Start.
    std::optional<std::string> LastError() const override;
    // True once a run reached the end of a stream that does not loop.
    bool Ended() const;

private:
    // What one run's capture thread shares with the source; the thread keeps it alive.
    struct Run;
    static void Capture(const std::shared_ptr<Run>& run);

    // The reader between runs; a run holds it while its thread reads.
    std::unique_ptr<FrameReader> reader_;
    std::thread thread_;
    // Serialises Start and Stop; mutex_ guards run_ and running_.
    std::mutex controlMutex_;
    mutable std::mutex mutex_;
    std::shared_ptr<Run> run_;
    bool running_ = false;
};

}  // namespace platform::camera
