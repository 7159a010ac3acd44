#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class DateKind { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar date and time as the app stores it: ticks of 100 ns since 0001-01-01 00:00:00 in
// the proleptic Gregorian calendar, plus whether the value is UTC or local time.
class DateTime {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
    // Ticks at 1970-01-01 00:00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
    // Ticks at 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    constexpr DateTime() = default;
    constexpr DateTime(int64_t ticks, DateKind kind) : ticks_(ticks), kind_(kind) {}

    // Month 1-12, day 1-31. Values outside the calendar are clamped to the nearest valid date.
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateKind kind = DateKind::Unspecified);
    static DateTime FromUnixSeconds(int64_t seconds, DateKind kind = DateKind::Utc);
    static bool IsValidDate(int year, int month, int day);
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday.
    int DayOfWeek() const;
    // Midnight of the same calendar date, same kind.
    DateTime Date() const;
    int64_t ToUnixSeconds() const;

    DateTime AddTicks(int64_t ticks) const { return {ticks_ + ticks, kind_}; }
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;
    DateTime WithKind(DateKind kind) const { return {ticks_, kind}; }

    // "yyyy-MM-dd HH:mm:ss", for logs and tests.
    std::string ToString() const;

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend constexpr auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    int64_t ticks_ = 0;
    DateKind kind_ = DateKind::Unspecified;
};

}  // namespace platform
