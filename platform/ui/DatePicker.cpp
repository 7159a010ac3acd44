/*
 * Keeps a year, month and day inside two bounds while the user steps the columns, and reports the
 * result once. Show sets the bounds and start date before opening; Step and Show both go through
 * Set, which alone writes the three fields, so they form a real date within the bounds.
 */
#include "platform/ui/DatePicker.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {

namespace {

int Wrap(int value, int low, int high) {
    // C++ % keeps the sign of a negative value, hence the added span: for 1 to 12, 0 gives -1,
    // then 11, then 12; 13 gives 1.
    const int span = high - low + 1;
    return low + ((value - low) % span + span) % span;
}

}  // namespace

Status DatePicker::Show(DateTime initial, DateTime minDate, DateTime maxDate, Callback onAnswer) {
    const DateTime low = minDate.Date();
    const DateTime high = maxDate.Date();
    if (high < low) return Error{"the date picker's latest date lies before its earliest"};
    // Tested before any field changes, so a refused Show leaves the open picker as it was.
    if (IsShowing()) return Error{"a picker is already open"};
    min_ = low;
    max_ = high;
    Set(initial.Year(), initial.Month(), initial.Day());
    Status opened = Open(3);
    if (!opened.ok()) return opened;
    // Stored only once the picker is open, so a failed Open keeps no callback.
    onAnswer_ = std::move(onAnswer);
    return Status::Ok();
}

DateTime DatePicker::Value() const { return DateTime::FromCivil(year_, month_, day_, 0, 0, 0, min_.Kind()); }

void DatePicker::Set(int year, int month, int day) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Year and month are clamped first because the month's length depends on them: stepping from
    // 31 January to February gives 28 or 29.
    day = std::clamp(day, 1, DateTime::DaysInMonth(year, month));
    DateTime date = DateTime::FromCivil(year, month, day, 0, 0, 0, min_.Kind());
    if (date < min_) date = min_;
    if (date > max_) date = max_;
    year_ = date.Year();
    month_ = date.Month();
    day_ = date.Day();
}

void DatePicker::Step(int column, int delta) {
    switch (column) {
        case 0: Set(year_ + delta, month_, day_); break;
        case 1: Set(year_, Wrap(month_ + delta, 1, 12), day_); break;
        case 2: Set(year_, month_, Wrap(day_ + delta, 1, DateTime::DaysInMonth(year_, month_))); break;
        default: break;
    }
}

std::string DatePicker::ColumnText(int column) const {
    char text[8];
    switch (column) {
        case 0: std::snprintf(text, sizeof text, "%04d", year_); break;
        case 1: std::snprintf(text, sizeof text, "%02d", month_); break;
        default: std::snprintf(text, sizeof text, "%02d", day_); break;
    }
    return text;
}

void DatePicker::Answer(bool confirmed) {
    // Moved out before the call, so a callback stored while it runs is not wiped afterwards.
    Callback callback = std::move(onAnswer_);
    onAnswer_ = nullptr;
    if (callback) callback(confirmed ? std::optional<DateTime>(Value()) : std::nullopt);
}

}  // namespace platform::ui
