/*
 * A call publishes all but its first step to sleeping helper threads under one mutex, raises a
 * round counter to wake them, and runs the first step itself. Whoever empties a helper's step
 * slot, the helper or the caller, runs that step, so none runs twice. The call ends only when the
 * count of outstanding steps is zero, and then rethrows at most one stored exception.
 */
#include "platform/base/SideBySide.h"

#include <stdexcept>
#include <utility>

namespace platform {

SideBySide::SideBySide(int helpers) : helpers_(helpers > 0 ? helpers : 0) {
    // Threads start in the body, once all members exist; the captured reference stays valid
    // because the vector is never resized.
    for (Helper& helper : helpers_) helper.thread = std::thread([this, &helper] { HelperLoop(helper); });
}

SideBySide::~SideBySide() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (Helper& helper : helpers_) helper.thread.join();
}

void SideBySide::HelperLoop(Helper& helper) {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void()>* step = nullptr;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
            step = std::exchange(helper.step, nullptr);
        }
        // The slot is null if this round had no step for this helper or the caller already took it
        // back.
        if (!step) continue;
        std::exception_ptr error;
        try {
            (*step)();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        helper.error = error;
        if (--running_ == 0) done_.notify_one();
    }
}

void SideBySide::Run(std::span<const std::function<void()>> steps) {
    if (steps.empty()) return;
    if (steps.size() > helpers_.size() + 1) throw std::invalid_argument("SideBySide: more steps than threads");
    const size_t handed = steps.size() - 1;
    if (handed > 0) {
        {
            std::lock_guard lock(mutex_);
            // These pointers refer to the caller's span, which works only because Run waits for
            // every handed-out step before it returns.
            for (size_t i = 0; i < handed; ++i) helpers_[i].step = &steps[i + 1];
            running_ = int(handed);
            ++round_;
        }
        wake_.notify_all();
    }
    std::exception_ptr error;
    try {
        steps[0]();
    } catch (...) {
        error = std::current_exception();
    }
    // A helper that has not taken its step yet is still asleep, or woken and waiting for a
    // processor (on a busy machine that takes milliseconds): its step runs here instead.
    for (size_t i = 0; i < handed; ++i) {
        const std::function<void()>* step = nullptr;
        {
            std::lock_guard lock(mutex_);
            step = std::exchange(helpers_[i].step, nullptr);
            if (step) --running_;
        }
        if (!step) continue;
        try {
            (*step)();
        } catch (...) {
            std::lock_guard lock(mutex_);
            helpers_[i].error = std::current_exception();
        }
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return running_ == 0; });
    for (size_t i = 0; i < handed; ++i) {
        if (!error) error = helpers_[i].error;
        // Cleared even when another error is the one rethrown, so it cannot surface in a later
        // call.
        helpers_[i].error = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace platform
