/*
 * Hands out the installed clock, or a static system clock when none is installed, and converts
 * system time and the zone offset to ticks.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform {
namespace {

std::atomic<Clock*> installed{nullptr};

}  // namespace

Result<DateTime> Clock::LocalNow() const {
    return UtcNow().AddTicks(TRY(LocalOffsetTicks())).WithKind(DateKind::Local);
}

Clock& Clock::Current() {
    static SystemClock system;
    Clock* clock = installed.load();
    return clock ? *clock : system;
}

// The exchange is atomic, and the pointer it returns lets ScopedClock nest.
Clock* Clock::SetCurrent(Clock* clock) { return installed.exchange(clock); }

DateTime SystemClock::UtcNow() const {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 ns, hence the division.
    const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return {DateTime::UnixEpochTicks + ticks, DateKind::Utc};
}

Result<int64_t> SystemClock::LocalOffsetTicks() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return Error{"localtime_r failed"};
    // tm_gmtoff is in seconds east of UTC, daylight saving included: UTC+2 gives 7200, or
    // 72,000,000,000 ticks.
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::TicksPerSecond;
}

}  // namespace platform
