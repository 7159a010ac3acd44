#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/ModalPicker.h"

namespace platform::ui {

// A modal 24-hour hour / minute picker. The answer is the picked time, or nullopt when
// cancelled. Both columns wrap around; minutes step by minuteInterval.
class TimePicker : public ModalPicker {
public:
    struct TimeOfDay {
        int hour = 0;
        int minute = 0;
        bool operator==(const TimeOfDay&) const = default;
    };
    using Callback = std::function<void(std::optional<TimeOfDay>)>;

    int minuteInterval = 1;

    // Fails, without calling `onAnswer`, while a picker is open.
    Status Show(int hour, int minute, Callback onAnswer);

    TimeOfDay Value() const { return {hour_, minute_}; }
    void StepHour(int delta) { Step(0, delta), RefreshLabels(); }
    void StepMinute(int delta) { Step(1, delta), RefreshLabels(); }

    std::unique_ptr<scene::Component> Clone() const override { return nullptr; }

protected:
    void Answer(bool confirmed) override;
    void Step(int column, int delta) override;
    std::string ColumnText(int column) const override;

private:
    int hour_ = 0;
    int minute_ = 0;
    Callback onAnswer_;
};

}  // namespace platform::ui
