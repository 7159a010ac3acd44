#include "platform/camera/CaptureSource.h"

#include <utility>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/camera/CaptureModule.h"
#include "platform/camera/GeneratorReader.h"

namespace platform::camera {

CaptureSource::CaptureSource(std::unique_ptr<FrameReader> reader, SourceOptions options)
    : FrameSource(options), reader_(std::move(reader)) {}

CaptureSource::~CaptureSource() { Stop(); }

std::unique_ptr<CaptureSource> CaptureSource::Webcam(std::string devicePath, SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::Webcam(devicePath), options);
}

std::unique_ptr<CaptureSource> CaptureSource::VideoFile(std::filesystem::path path, SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::VideoFile(path), options);
}

std::unique_ptr<CaptureSource> CaptureSource::ImageSequence(std::filesystem::path folder, double fps, SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::ImageSequence(folder, fps), options);
}

std::unique_ptr<CaptureSource> CaptureSource::Generated(Generator generator, double fps, SourceOptions options) {
    return std::make_unique<CaptureSource>(std::make_unique<GeneratorReader>(std::move(generator), fps), options);
}

Status CaptureSource::Start(const CaptureSettings& requested) {
    std::lock_guard control(controlMutex_);
    std::lock_guard lock(mutex_);
    if (running_) return Status::Ok();
    if (Status opened = reader_->Open(requested); !opened) return opened;
    BeginRun();
    running_ = true;
    stopping_ = false;
    ended_ = false;
    lastError_.reset();
    thread_ = std::thread([this] { Run(); });
    return Status::Ok();
}

void CaptureSource::Stop() {
    std::lock_guard control(controlMutex_);
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        stopping_ = true;
    }
    stopSignal_.notify_all();
    Slot().Close();
    thread_.join();
    reader_->Close();
    std::lock_guard lock(mutex_);
    running_ = false;
}

bool CaptureSource::IsRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::optional<std::string> CaptureSource::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

bool CaptureSource::Ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

bool CaptureSource::WaitUntil(FrameSlot::Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    stopSignal_.wait_until(lock, deadline, [this] { return stopping_; });
    return !stopping_;
}

FrameReader::Outcome CaptureSource::ReadGuarded(cv::Mat& rgba, double& timestamp, std::string& error) {
    // Decoders and generators may throw; the capture thread must not die of it.
    FrameReader::Outcome outcome = FrameReader::Outcome::FAILED;
    if (auto failure = Catch([&] { outcome = reader_->Read(rgba, timestamp, error); })) {
        error = "reading a frame failed: " + *failure;
        return FrameReader::Outcome::FAILED;
    }
    return outcome;
}

void CaptureSource::Run() {
    using Clock = FrameSlot::Clock;
    const double interval = reader_->FrameInterval();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    const bool lockstep = Options().pacing == FramePacing::LOCKSTEP && interval > 0;
    Clock::time_point due = Clock::now();
    cv::Mat rgba;
    double timestamp = 0;
    std::string error;

    while (true) {
        if (lockstep) {
            if (!Slot().WaitTaken(Clock::time_point::max())) break;
        } else if (interval > 0) {
            if (!WaitUntil(due)) break;
            due += period;
            // A consumer or decoder that fell far behind resumes the schedule instead of racing
            // through the missed frames.
            if (const auto now = Clock::now(); due + period < now) due = now;
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }

        rgba.release();
        FrameReader::Outcome outcome = ReadGuarded(rgba, timestamp, error);
        if (outcome == FrameReader::Outcome::END && Options().loop) {
            if (Status rewound = reader_->Rewind(); !rewound) {
                error = rewound.error();
                outcome = FrameReader::Outcome::FAILED;
            } else {
                outcome = ReadGuarded(rgba, timestamp, error);
                if (outcome == FrameReader::Outcome::END) {
                    error = "the stream holds no frames";
                    outcome = FrameReader::Outcome::FAILED;
                }
            }
        }
        if (outcome == FrameReader::Outcome::FRAME) {
            if (!Publish(std::move(rgba), timestamp)) break;
            continue;
        }

        {
            std::lock_guard lock(mutex_);
            if (outcome == FrameReader::Outcome::END) {
                ended_ = true;
            } else {
                lastError_ = error;
                Log::Warning("camera: " + error);
            }
        }
        // No frame will follow; waiting consumers learn it at once.
        Slot().Close();
        break;
    }
}

}  // namespace platform::camera
