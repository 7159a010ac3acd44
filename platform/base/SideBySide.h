#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace platform {

// Runs a few short, independent steps at once and returns when all have run: the calling thread
// runs the first, threads of its own the others. It is for steps of a tenth of a millisecond
// inside one frame's work, where a shared pool's queue could hold them behind long tasks; its
// threads sleep between calls and cost nothing while idle. The caller never waits for a helper
// that has not started its step: once its own step is done it runs the steps not yet taken
// itself, so a helper slow to get a processor (every one busy) does not hold the call up. The
// steps must not share state that they write. One caller at a time.
class SideBySide {
public:
    explicit SideBySide(int helpers);
    ~SideBySide();
    SideBySide(const SideBySide&) = delete;
    SideBySide& operator=(const SideBySide&) = delete;

    // At most one step more than the helpers. An exception thrown by a step is rethrown here once
    // every step has ended (the first step's, or else the lowest helper's).
    void Run(std::span<const std::function<void()>> steps);

private:
    struct Helper {
        std::thread thread;
        // Given by the caller and taken by the helper (or back by the caller), under the lock: a
        // helper that wakes late takes only the step of the call in progress, and runs it once.
        const std::function<void()>* step = nullptr;
        std::exception_ptr error;
    };
    void HelperLoop(Helper& helper);

    std::vector<Helper> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t round_ = 0;  // raised once per call that hands out steps
    int running_ = 0;     // steps handed out and not yet ended
    bool stopping_ = false;
};

}  // namespace platform
