#pragma once

#include <cstdint>

#include "platform/base/DateTime.h"
#include "platform/base/Result.h"

namespace platform {

// The only place the app reads the wall clock. Logic asks Clock::Current(); tests install a
// SimulatedClock.
class Clock {
public:
    virtual ~Clock() = default;

    virtual DateTime UtcNow() const = 0;
    // The local time zone's offset from UTC at the present moment, in ticks. Fails when the
    // device cannot tell its time zone.
    virtual Result<int64_t> LocalOffsetTicks() const = 0;

    // UtcNow shifted by the present offset, with kind Local.
    Result<DateTime> LocalNow() const;

    static Clock& Current();
    // Installs a clock (not owned); nullptr restores the system clock. Returns the clock
    // installed before (nullptr for the system clock).
    static Clock* SetCurrent(Clock* clock);
};

// The real clock: system time and the process's time zone (TZ or /etc/localtime).
class SystemClock final : public Clock {
public:
    DateTime UtcNow() const override;
    Result<int64_t> LocalOffsetTicks() const override;
};

// A clock for tests: time moves only when told, and the offset can be made to fail.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(DateTime utcNow = DateTime::FromCivil(2026, 1, 1, 9, 0, 0, DateKind::Utc),
                            int64_t localOffsetTicks = 0)
        : now_(utcNow), offset_(localOffsetTicks) {}

    DateTime UtcNow() const override { return now_; }
    Result<int64_t> LocalOffsetTicks() const override {
        if (offsetFails_) return Error{"the time zone is unknown"};
        return offset_;
    }

    void SetUtcNow(DateTime now) { now_ = now.WithKind(DateKind::Utc); }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }
    void SetLocalOffsetTicks(int64_t offset) { offset_ = offset; }
    void SetLocalOffsetFails(bool fails) { offsetFails_ = fails; }

private:
    DateTime now_;
    int64_t offset_;
    bool offsetFails_ = false;
};

// Installs a clock for the life of a scope, then puts back the one it replaced.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(Clock::SetCurrent(&clock)) {}
    ~ScopedClock() { Clock::SetCurrent(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
