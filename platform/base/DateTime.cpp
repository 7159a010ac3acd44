/*
 * Converts between tick counts and calendar fields. Building a date clamps it, turns it into days
 * since 0001-01-01 and scales to ticks; the getters floor ticks to days and run the reverse
 * conversion each time, since no field is cached.
 */
#include "platform/base/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// Days from 0001-01-01 for a civil date, and back (Hinnant's algorithms, shifted to year 1).
constexpr int64_t DaysFromCivilEpoch1970(int64_t y, unsigned m, unsigned d) {
    // Years start in March here, which puts the leap day last: January and February belong to the
    // year before.
    y -= m <= 2;
    // The calendar repeats every 400 years, or 146097 days.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era is 4,
    // yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Comes to -719162; subtracting it moves day 0 from 1970 to year 1.
constexpr int64_t DaysAtYear1 = DaysFromCivilEpoch1970(1, 1, 1);

struct Civil {
    int year;
    int month;
    int day;
};

// Inverse of the function above. Day 0 gives z = 306, so yoe is 0, doy 306, mp 10, and the result
// is day 1 of month 1; the year goes up by one for January and February, giving 0001-01-01.
Civil CivilFromDays(int64_t daysSinceYear1) {
    int64_t z = daysSinceYear1 + DaysAtYear1 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Rounds toward negative infinity where plain division rounds toward zero: one tick before the
// Unix epoch is second -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool DateTime::IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // So 2000 has a 29 February and 1900 has none.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateKind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Clamped last, because the limit depends on the final year and month: 2023-02-30 becomes
    // 2023-02-28. The time of day is added as given, so hour 24 lands on the next midnight.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    const int64_t days =
        DaysFromCivilEpoch1970(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - DaysAtYear1;
    const int64_t ticks = days * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond;
    return {ticks, kind};
}

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateKind kind) {
    return {UnixEpochTicks + seconds * TicksPerSecond, kind};
}

int DateTime::Year() const { return CivilFromDays(FloorDiv(ticks_, TicksPerDay)).year; }
int DateTime::Month() const { return CivilFromDays(FloorDiv(ticks_, TicksPerDay)).month; }
int DateTime::Day() const { return CivilFromDays(FloorDiv(ticks_, TicksPerDay)).day; }
int DateTime::Hour() const {
    return static_cast<int>((ticks_ - FloorDiv(ticks_, TicksPerDay) * TicksPerDay) / TicksPerHour);
}
int DateTime::Minute() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
int DateTime::Second() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
int DateTime::Millisecond() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((FloorDiv(ticks_, TicksPerDay) + 1) % 7); }
DateTime DateTime::Date() const { return {FloorDiv(ticks_, TicksPerDay) * TicksPerDay, kind_}; }
int64_t DateTime::ToUnixSeconds() const { return FloorDiv(ticks_ - UnixEpochTicks, TicksPerSecond); }

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest tick, as a product such as 0.1 s in ticks may fall just short of a
    // whole number.
    return AddTicks(static_cast<int64_t>(std::llround(seconds * TicksPerSecond)));
}
DateTime DateTime::AddDays(double days) const {
    return AddTicks(static_cast<int64_t>(std::llround(days * TicksPerDay)));
}

std::string DateTime::ToString() const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return text;
}

}  // namespace platform
