/*
 * Runs a frame reader on a capture thread and publishes its frames to the source's slot. Start
 * opens the reader and moves it into a Run shared with the thread; Capture paces the reads,
 * publishes, and marks the run finished; Stop asks it to end and takes the reader back. If the
 * thread does not finish in time, Stop cuts the run's link to the source and detaches the thread,
 * which keeps the Run alive by its own reference.
 */
#include "platform/camera/CaptureSource.h"

#include <utility>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/camera/CaptureModule.h"
#include "platform/camera/GeneratorReader.h"

namespace platform::camera {

// mutex guards stopping, finished, ended and lastError, and signal announces changes to stopping
// and finished. The reader belongs to the capture thread until finished is set. No code here holds
// mutex and ownerMutex together, so the two have no locking order to keep.
struct CaptureSource::Run {
    std::unique_ptr<FrameReader> reader;
    SourceOptions options;
    std::mutex mutex;
    std::condition_variable signal;
    bool stopping = false;
    bool finished = false;
    bool ended = false;
    std::optional<std::string> lastError;
    // Held while the thread hands frames to the source's slot or waits on it; the source is
    // null once it let go of a run whose thread would not finish.
    std::mutex ownerMutex;
    CaptureSource* owner = nullptr;
};

CaptureSource::CaptureSource(std::unique_ptr<FrameReader> reader, SourceOptions options)
    : FrameSource(options), reader_(std::move(reader)) {}

// Destroying a std::thread that is still joinable ends the process; Stop joins or detaches it
// first.
CaptureSource::~CaptureSource() { Stop(); }

std::unique_ptr<CaptureSource> CaptureSource::Webcam(std::string devicePath, SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::Webcam(devicePath), options);
}

std::unique_ptr<CaptureSource> CaptureSource::VideoFile(std::filesystem::path path, SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::VideoFile(path), options);
}

std::unique_ptr<CaptureSource> CaptureSource::ImageSequence(std::filesystem::path folder, double fps,
                                                            SourceOptions options) {
    return std::make_unique<CaptureSource>(CaptureModule::ImageSequence(folder, fps), options);
}

std::unique_ptr<CaptureSource> CaptureSource::Generated(Generator generator, double fps, SourceOptions options) {
    return std::make_unique<CaptureSource>(std::make_unique<GeneratorReader>(std::move(generator), fps), options);
}

Status CaptureSource::Start(const CaptureSettings& requested) {
    std::lock_guard control(controlMutex_);
    // A run that ended by itself still counts as running until Stop is called, so Start does
    // nothing before that.
    if (IsRunning()) return Status::Ok();
    // reader_ is empty after a run whose thread had to be detached, as that thread still uses the
    // reader.
    if (!reader_) return Error{"the camera is still closing: its last run did not finish"};
    if (Status opened = reader_->Open(requested); !opened) return opened;
    BeginRun();
    auto run = std::make_shared<Run>();
    // Moved only after Open succeeded, so a camera that failed to open can be tried again.
    run->reader = std::move(reader_);
    run->options = Options();
    run->owner = this;
    {
        std::lock_guard lock(mutex_);
        run_ = run;
        running_ = true;
    }
    // The lambda holds its own shared_ptr and not the source, so a detached thread can outlive
    // this object.
    thread_ = std::thread([run] { Capture(run); });
    return Status::Ok();
}

void CaptureSource::Stop() {
    std::lock_guard control(controlMutex_);
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        run = run_;
    }
    {
        std::lock_guard lock(run->mutex);
        // Set under the lock so that the thread cannot miss the signal between checking the flag
        // and going to sleep.
        run->stopping = true;
    }
    run->signal.notify_all();
    // Wakes a thread waiting for the consumer, and consumers waiting for a frame.
    Slot().Close();
    bool finished = false;
    {
        std::unique_lock lock(run->mutex);
        // The predicate also covers a thread that finished before this wait began, whose signal
        // has already passed.
        finished = run->signal.wait_for(lock, StopWait, [&] { return run->finished; });
    }
    if (finished) {
        // The reader comes back closed, ready for the next Start to open.
        thread_.join();
        reader_ = std::move(run->reader);
    } else {
        // Blocked in a read: once the source is out of its reach, the thread ends by itself.
        {
            // Waits out a hand-over in progress, so the thread is not inside Publish when the
            // owner goes. The slot must be closed before this point: a lockstep thread holds this
            // mutex while it waits for the consumer, and would block Stop here.
            std::lock_guard owner(run->ownerMutex);
            run->owner = nullptr;
        }
        thread_.detach();
        Log::Warning("camera: a read did not return within " + std::to_string(StopWait.count()) +
                     " ms of the stop; the capture thread ends on its own when it does");
    }
    std::lock_guard lock(mutex_);
    // run_ stays set, so LastError and Ended still answer for the finished run.
    running_ = false;
}

bool CaptureSource::IsRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

// Copies the run pointer under mutex_ and then reads under the run's own lock, so a Start that
// replaces run_ meanwhile does no harm to this read.
std::optional<std::string> CaptureSource::LastError() const {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(mutex_);
        run = run_;
    }
    if (!run) return std::nullopt;
    std::lock_guard lock(run->mutex);
    return run->lastError;
}

bool CaptureSource::Ended() const {
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(mutex_);
        run = run_;
    }
    if (!run) return false;
    std::lock_guard lock(run->mutex);
    return run->ended;
}

namespace {

FrameReader::Outcome ReadGuarded(FrameReader& reader, cv::Mat& rgba, double& timestamp, std::string& error) {
    // Decoders and generators may throw; the capture thread must not die of it.
    FrameReader::Outcome outcome = FrameReader::Outcome::FAILED;
    if (auto failure = Catch([&] { outcome = reader.Read(rgba, timestamp, error); })) {
        error = "reading a frame failed: " + *failure;
        return FrameReader::Outcome::FAILED;
    }
    return outcome;
}

}  // namespace

void CaptureSource::Capture(const std::shared_ptr<Run>& run) {
    using Clock = FrameSlot::Clock;
    FrameReader& reader = *run->reader;
    const double interval = reader.FrameInterval();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
    // A reader without an interval gives 0 and is not paced here at all: the loop goes as fast as
    // its reads return.
    const bool lockstep = run->options.pacing == FramePacing::LOCKSTEP && interval > 0;
    // The first frame is due at once.
    Clock::time_point due = Clock::now();
    cv::Mat rgba;
    double timestamp = 0;
    std::string error;
    const auto stopping = [&] {
        std::lock_guard lock(run->mutex);
        return run->stopping;
    };

    while (true) {
        if (lockstep) {
            std::lock_guard owner(run->ownerMutex);
            if (!run->owner || !run->owner->Slot().WaitTaken(Clock::time_point::max())) break;
        } else if (interval > 0) {
            std::unique_lock lock(run->mutex);
            // True means a stop was asked for; running into the due time gives false and goes on
            // to the read.
            if (run->signal.wait_until(lock, due, [&] { return run->stopping; })) break;
            // Counting from the schedule and not from now keeps small delays from adding up. With
            // a 40 ms period, a frame due at 100 that starts at 130 leaves the next due at 140;
            // one that starts at 190 is past 140 + 40, so the schedule restarts at 190.
            due += period;
            // A consumer or decoder that fell far behind resumes the schedule instead of racing
            // through the missed frames.
            if (const auto now = Clock::now(); due + period < now) due = now;
        }
        if (stopping()) break;

        // Each read starts from an empty matrix, so it cannot write over the pixels of an earlier
        // frame that a consumer may still hold.
        rgba.release();
        FrameReader::Outcome outcome = ReadGuarded(reader, rgba, timestamp, error);
        if (outcome == FrameReader::Outcome::END && run->options.loop) {
            if (Status rewound = reader.Rewind(); !rewound) {
                error = rewound.error();
                outcome = FrameReader::Outcome::FAILED;
            } else {
                outcome = ReadGuarded(reader, rgba, timestamp, error);
                // A stream that ends again straight after a rewind is empty; without this check
                // the loop would rewind it for ever.
                if (outcome == FrameReader::Outcome::END) {
                    error = "the stream holds no frames";
                    outcome = FrameReader::Outcome::FAILED;
                }
            }
        }
        if (outcome == FrameReader::Outcome::FRAME) {
            std::lock_guard owner(run->ownerMutex);
            // With the source gone or the frame refused, the run ends without recording an error.
            if (!run->owner || !run->owner->Publish(std::move(rgba), timestamp)) break;
            continue;
        }

        {
            std::lock_guard lock(run->mutex);
            // A read cut short by the stop is no failure of the camera.
            if (run->stopping) break;
            if (outcome == FrameReader::Outcome::END) {
                run->ended = true;
            } else {
                run->lastError = error;
                Log::Warning("camera: " + error);
            }
        }
        // No frame will follow; waiting consumers learn it at once.
        std::lock_guard owner(run->ownerMutex);
        if (run->owner) run->owner->Slot().Close();
        break;
    }
    // Every way out of the loop leads here. The reader is closed on this thread and before
    // finished is set, because Stop may take it back as soon as it sees the flag.
    reader.Close();
    {
        std::lock_guard lock(run->mutex);
        run->finished = true;
    }
    run->signal.notify_all();
}

}  // namespace platform::camera
