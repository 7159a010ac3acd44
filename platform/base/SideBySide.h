#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace platform {

// Runs a few short, independent steps at once and returns when all have run: the calling thread
// runs the first, threads of its own the others. It is for steps of a tenth of a millisecond
// inside one frame's work, where a shared pool's queue could hold them behind long tasks; its
// threads sleep between calls and cost nothing while idle. The steps must not share state that
// they write. One caller at a time.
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
        // Set by the caller, taken by the helper: a helper waking late takes only a step given.
        std::atomic<const std::function<void()>*> step{nullptr};
        std::exception_ptr error;
    };
    void HelperLoop(Helper& helper);

    std::vector<Helper> helpers_;
    // Raised once per call (the helpers wait on it), and once more to stop them. 32 bits: a
    // futex word, woken without a lock.
    std::atomic<uint32_t> round_{0};
    std::atomic<int> running_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace platform
