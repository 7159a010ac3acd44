#pragma once

#include <functional>

#include "platform/base/DateTime.h"
#include "platform/scene/NodeRef.h"
#include "platform/scene/Singleton.h"

namespace platform::ui {
class DatePicker;
class TimePicker;
}  // namespace platform::ui

namespace core {

// The birthday and reminder-time pickers, on the platform's in-app pickers. One picker is open
// at a time: a request while one is open is ignored and its callbacks never run. Every open
// ends in exactly one answer: OK, or cancel (also when the picker is closed some other way).
class NativeDateTimePicker : public platform::scene::Singleton<NativeDateTimePicker> {
public:
    static constexpr int MinuteInterval = 1;

    using DateCallback = std::function<void(platform::DateTime)>;

    // A date between 1900-01-01 and today; the picked date at midnight, or now should the
    // picker give a later one.
    void ShowBirthSetting(int initYear, int initMonth, int initDay, DateCallback okCallback,
                          std::function<void()> cancelCallback = {});
    // A 24-hour time; today's date at that hour and minute.
    void ShowNotificationTimeSetting(int initHour, int initMinute, DateCallback okCallback,
                                     std::function<void()> cancelCallback = {});

    bool IsShowing() const { return _isShowing; }
    // The pickers, made on the main canvas at their first use.
    platform::ui::DatePicker* GetDatePicker();
    platform::ui::TimePicker* GetTimePicker();

    // A picked birth date as the callers get it: after `now` (the latest date offered) it
    // becomes `now`.
    static platform::DateTime ClampBirthDate(platform::DateTime picked, platform::DateTime now);

private:
    friend class platform::scene::Singleton<NativeDateTimePicker>;
    NativeDateTimePicker() = default;

    static platform::DateTime LocalNow();
    // Wraps one open's callbacks so that only the first answer counts.
    template <typename Value>
    std::function<void(Value)> Once(std::function<void(Value)> answer);

    bool _isShowing = false;
    platform::scene::NodeRef<platform::ui::DatePicker> datePicker_;
    platform::scene::NodeRef<platform::ui::TimePicker> timePicker_;
};

}  // namespace core
