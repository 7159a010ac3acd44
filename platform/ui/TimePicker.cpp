/*
 * Holds a time of day while a two-column modal picker is open and hands it to the callback. Show
 * clamps the start time before opening, Step moves one column, and Answer ends with the time or
 * nullopt.
 */
#include "platform/ui/TimePicker.h"

#include <algorithm>
#include <cstdio>

namespace platform::ui {

Status TimePicker::Show(int hour, int minute, Callback onAnswer) {
    if (IsShowing()) return Error{"a picker is already open"};
    hour_ = std::clamp(hour, 0, 23);
    minute_ = std::clamp(minute, 0, 59);
    Status opened = Open(2);
    if (!opened.ok()) return opened;
    // Stored only once Open has succeeded, so a failed Show keeps no callback.
    onAnswer_ = std::move(onAnswer);
    return Status::Ok();
}

void TimePicker::Step(int column, int delta) {
    if (column == 0) {
        // The second modulo repairs a negative remainder: hour 0 with delta -1 gives -1, then 23.
        hour_ = ((hour_ + delta) % 24 + 24) % 24;
    } else if (column == 1) {
        const int step = std::clamp(minuteInterval, 1, 30);
        // Snap to the interval's grid first, so steps land on its marks.
        const int snapped = minute_ - minute_ % step;
        // With interval 15, minute 50 snaps to 45 and one step up gives 60, which wraps to 0; the
        // hour does not change.
        minute_ = ((snapped + delta * step) % 60 + 60) % 60;
    }
}

std::string TimePicker::ColumnText(int column) const {
    char text[4];
    std::snprintf(text, sizeof text, "%02d", column == 0 ? hour_ : minute_);
    return text;
}

void TimePicker::Answer(bool confirmed) {
    // Moved out first, so a callback stored during the call is not cleared afterwards.
    Callback callback = std::move(onAnswer_);
    onAnswer_ = nullptr;
    if (callback) callback(confirmed ? std::optional<TimeOfDay>(Value()) : std::nullopt);
}

}  // namespace platform::ui
