#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/camera/Frame.h"

namespace platform::camera {

// Hands the newest frame from a producer thread to the consumer. It holds one frame: a frame
// that is replaced before anyone took it is dropped, never queued, so the consumer always sees
// the latest picture and latency cannot build up. Safe to use from any thread.
class FrameSlot {
public:
    using Clock = std::chrono::steady_clock;

    // Replaces the held frame. Returns false (and keeps nothing) once the slot is closed.
    bool Put(std::shared_ptr<const Frame> frame);

    // The held frame when it is newer than `lastSequence`, else nullptr.
    std::shared_ptr<const Frame> TakeNewer(uint64_t lastSequence);

    // Blocks until a frame newer than `lastSequence` is held or the deadline passes; for tools
    // and tests that consume a source without a frame loop. Returns the frame or nullptr.
    std::shared_ptr<const Frame> WaitNewer(uint64_t lastSequence, Clock::time_point deadline);

    // Blocks the producer until the held frame has been taken, the slot closes or the deadline
    // passes; returns false when closed. Lets a source deliver every frame without drops.
    bool WaitTaken(Clock::time_point deadline);

    // Frames replaced before they were taken, since the last Reopen.
    uint64_t DroppedCount() const;

    // Wakes every waiter and refuses frames until Reopen, which also forgets the held frame.
    void Close();
    void Reopen();

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::shared_ptr<const Frame> frame_;
    bool taken_ = true;
    bool closed_ = false;
    uint64_t dropped_ = 0;
};

}  // namespace platform::camera
