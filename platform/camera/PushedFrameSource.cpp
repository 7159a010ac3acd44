/*
 * One mutex covers the running flag, the error and the opening and closing of the slot, so a Push
 * lands wholly before or wholly after a Start, Stop or Fail from another thread.
 */
#include "platform/camera/PushedFrameSource.h"

#include <utility>

namespace platform::camera {

Status PushedFrameSource::Start(const CaptureSettings&) {
    std::lock_guard lock(mutex_);
    if (!running_) {
        BeginRun();
        running_ = true;
        lastError_.reset();
    }
    return Status::Ok();
}

void PushedFrameSource::Stop() {
    std::lock_guard lock(mutex_);
    running_ = false;
    Slot().Close();
}

bool PushedFrameSource::IsRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

Status PushedFrameSource::Push(cv::Mat uprightRgba, double timestamp) {
    if (uprightRgba.empty() || uprightRgba.type() != CV_8UC4)
        return Error{"a pushed frame must be a non-empty 8-bit RGBA picture"};
    std::lock_guard lock(mutex_);
    if (!running_) return Error{"the source is not playing"};
    Publish(std::move(uprightRgba), timestamp);
    return Status::Ok();
}

void PushedFrameSource::Fail(std::string reason) {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    lastError_ = std::move(reason);
    // running_ stays true, so IsRunning still reports a run, and Stop has to come before Start can
    // begin a new one and clear the error.
    Slot().Close();
}

std::optional<std::string> PushedFrameSource::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

}  // namespace platform::camera
