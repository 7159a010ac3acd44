#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/base/DateTime.h"
#include "platform/ui/ModalPicker.h"

namespace platform::ui {

// A modal year / month / day picker between two dates (inclusive). The answer is the picked date
// at midnight, or nullopt when cancelled. Month and day wrap around as the user steps them; the
// date is always kept inside the bounds.
class DatePicker : public ModalPicker {
public:
    using Callback = std::function<void(std::optional<DateTime>)>;

    // Fails, without calling `onAnswer`, while a picker is open or when the bounds are reversed.
    Status Show(DateTime initial, DateTime minDate, DateTime maxDate, Callback onAnswer);

    int Year() const { return year_; }
    int Month() const { return month_; }
    int Day() const { return day_; }
    DateTime Value() const;
    void StepYear(int delta) { Step(0, delta), RefreshLabels(); }
    void StepMonth(int delta) { Step(1, delta), RefreshLabels(); }
    void StepDay(int delta) { Step(2, delta), RefreshLabels(); }

    std::unique_ptr<scene::Component> Clone() const override { return nullptr; }

protected:
    void Answer(bool confirmed) override;
    void Step(int column, int delta) override;
    std::string ColumnText(int column) const override;

private:
    void Set(int year, int month, int day);

    int year_ = 2000;
    int month_ = 1;
    int day_ = 1;
    DateTime min_;
    DateTime max_;
    Callback onAnswer_;
};

}  // namespace platform::ui
