/*
 * One mutex guards the held frame and its flags, and one condition variable serves both sides: Put
 * wakes a consumer in WaitNewer, TakeNewer wakes a producer in WaitTaken, and Close wakes both.
 */
#include "platform/camera/FrameSlot.h"

#include <utility>

namespace platform::camera {

bool FrameSlot::Put(std::shared_ptr<const Frame> frame) {
    std::shared_ptr<const Frame> replaced;  // released outside the lock
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        // An empty slot counts as taken, so the first Put after Reopen drops nothing; a second Put
        // with no take in between raises the count to 1.
        if (!taken_) ++dropped_;
        replaced = std::exchange(frame_, std::move(frame));
        taken_ = false;
    }
    changed_.notify_all();
    return true;
}

std::shared_ptr<const Frame> FrameSlot::TakeNewer(uint64_t lastSequence) {
    std::shared_ptr<const Frame> frame;
    {
        std::lock_guard lock(mutex_);
        if (!frame_ || frame_->Sequence() <= lastSequence) return nullptr;
        frame = frame_;
        taken_ = true;
    }
    changed_.notify_all();
    return frame;
}

std::shared_ptr<const Frame> FrameSlot::WaitNewer(uint64_t lastSequence, Clock::time_point deadline) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return closed_ || (frame_ && frame_->Sequence() > lastSequence); });
    }
    // Checks again under a new lock: a timeout gives nullptr, while a closed slot can still give
    // its last frame.
    return TakeNewer(lastSequence);
}

bool FrameSlot::WaitTaken(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return closed_ || taken_; });
    return !closed_;
}

uint64_t FrameSlot::DroppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void FrameSlot::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

void FrameSlot::Reopen() {
    // Declared before the lock and so destroyed after it, which lets a last reference free its
    // pixels outside the mutex.
    std::shared_ptr<const Frame> released;
    std::lock_guard lock(mutex_);
    closed_ = false;
    taken_ = true;
    dropped_ = 0;
    released = std::move(frame_);
}

}  // namespace platform::camera
