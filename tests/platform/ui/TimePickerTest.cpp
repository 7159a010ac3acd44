/*
 * Checks a time picker that answers through a callback: a confirmed time arrives as a value, a
 * cancel as an empty optional.
 */
#include "platform/ui/TimePicker.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"

namespace platform::ui {
namespace {

class TimePickerTest : public testing::UiTestScene {
protected:
    TimePickerTest() { picker = &Root().CreateChild("Pickers").AddComponent<TimePicker>(); }
    TimePicker* picker = nullptr;
    std::vector<std::optional<TimePicker::TimeOfDay>> answers;
    TimePicker::Callback Record() {
        return [this](std::optional<TimePicker::TimeOfDay> time) { answers.push_back(time); };
    }
};

TEST_F(TimePickerTest, StepsWrapAroundTheClockAndOkAnswersOnce) {
    ASSERT_TRUE(picker->Show(23, 59, Record()).ok());
    picker->StepHour(1);
    // Minutes do not carry into the hour: 23:59 has become 00:59, and this gives 00:00, not 01:00.
    picker->StepMinute(1);
    EXPECT_EQ(picker->Value(), (TimePicker::TimeOfDay{0, 0}));
    EXPECT_EQ(picker->ColumnLabelText(0), "00");
    picker->StepMinute(-1);
    picker->Confirm();
    picker->Confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (TimePicker::TimeOfDay{0, 59}));
}

TEST_F(TimePickerTest, AnAnswerMayOpenTheNextPicker) {
    bool reopened = false;
    // Show runs inside the first answer, so the picker must be done with the old showing before it
    // calls back, or the new one would be refused or closed. The first answer is not recorded,
    // which leaves one entry for the second cancel.
    ASSERT_TRUE(
        picker->Show(7, 30, [&](std::optional<TimePicker::TimeOfDay>) { reopened = picker->Show(8, 0, Record()).ok(); })
            .ok());
    picker->Cancel();
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(picker->IsShowing());
    picker->Cancel();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
}

}  // namespace
}  // namespace platform::ui
