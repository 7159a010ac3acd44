#include "platform/base/SideBySide.h"

#include <stdexcept>

namespace platform {

SideBySide::SideBySide(int helpers) : helpers_(helpers > 0 ? helpers : 0) {
    for (Helper& helper : helpers_) helper.thread = std::thread([this, &helper] { HelperLoop(helper); });
}

SideBySide::~SideBySide() {
    stopping_.store(true, std::memory_order_release);
    round_.fetch_add(1, std::memory_order_release);
    round_.notify_all();
    for (Helper& helper : helpers_) helper.thread.join();
}

void SideBySide::HelperLoop(Helper& helper) {
    uint32_t seen = 0;
    for (;;) {
        round_.wait(seen, std::memory_order_acquire);
        seen = round_.load(std::memory_order_acquire);
        if (stopping_.load(std::memory_order_acquire)) return;
        const std::function<void()>* step = helper.step.exchange(nullptr, std::memory_order_acq_rel);
        if (!step) continue;
        try {
            (*step)();
        } catch (...) {
            helper.error = std::current_exception();
        }
        if (running_.fetch_sub(1, std::memory_order_acq_rel) == 1) running_.notify_one();
    }
}

void SideBySide::Run(std::span<const std::function<void()>> steps) {
    if (steps.empty()) return;
    if (steps.size() > helpers_.size() + 1) throw std::invalid_argument("SideBySide: more steps than threads");
    const size_t handed = steps.size() - 1;
    for (size_t i = 0; i < handed; ++i) helpers_[i].step.store(&steps[i + 1], std::memory_order_release);
    if (handed > 0) {
        running_.store(int(handed), std::memory_order_relaxed);
        round_.fetch_add(1, std::memory_order_release);
        round_.notify_all();
    }
    std::exception_ptr error;
    try {
        steps[0]();
    } catch (...) {
        error = std::current_exception();
    }
    for (int left = running_.load(std::memory_order_acquire); left != 0; left = running_.load(std::memory_order_acquire))
        running_.wait(left, std::memory_order_acquire);
    for (size_t i = 0; i < handed; ++i) {
        if (!error) error = helpers_[i].error;
        helpers_[i].error = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace platform
