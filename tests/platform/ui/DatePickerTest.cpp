/*
 * Opens a date picker in a test scene and checks what it reports back through its callback. The
 * fixture collects each answer in a vector, so a test can tell no answer, a cancelled one and a
 * picked date apart. The tests drive the open picker by button taps, step calls, the Back key and
 * switching its node off.
 */
#include "platform/ui/DatePicker.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"
#include "platform/ui/Button.h"

namespace platform::ui {
namespace {

class DatePickerTest : public testing::UiTestScene {
protected:
    DatePickerTest() {
        scene::Node& node = Root().CreateChild("Pickers");
        node.Rect().anchorMin = {0, 0};
        node.Rect().anchorMax = {1, 1};
        node.Rect().sizeDelta = {0, 0};
        picker = &node.AddComponent<DatePicker>();
    }

    // Taps a button of the panel where it stands on screen.
    void TapButton(Button* button) {
        ASSERT_NE(button, nullptr);
        // A frame runs first so that the position read next is the laid-out one. A failed
        // assertion above leaves only this helper, not the calling test.
        Frame();
        Tap(button->GetNode().Rect().WorldPosition());
    }

    Status Open() {
        return picker->Show(DateTime::FromCivil(2015, 6, 30), DateTime::FromCivil(1900, 1, 1), today,
                            [this](std::optional<DateTime> date) { answers.push_back(date); });
    }

    DateTime today = DateTime::FromCivil(2026, 1, 15);
    DatePicker* picker = nullptr;
    std::vector<std::optional<DateTime>> answers;
};

TEST_F(DatePickerTest, CancelGivesExactlyOneEmptyAnswer) {
    ASSERT_TRUE(Open().ok());
    TapButton(picker->CancelButton());
    TapButton(picker->CancelButton());  // the panel is gone: nothing more
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
    EXPECT_FALSE(picker->IsShowing());
}

TEST_F(DatePickerTest, SecondOpenIsRefusedAndItsCallbackNeverRuns) {
    ASSERT_TRUE(Open().ok());
    int second = 0;
    // The bounds are valid here, so only the picker already being open can cause the refusal.
    const Status refused = picker->Show(today, today, today, [&](std::optional<DateTime>) { ++second; });
    EXPECT_FALSE(refused.ok());
    TapButton(picker->OkButton());
    EXPECT_EQ(second, 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], DateTime::FromCivil(2015, 6, 30));
}

TEST_F(DatePickerTest, StepsWrapMonthAndDayAndStayInsideTheBounds) {
    ASSERT_TRUE(Open().ok());
    TapButton(picker->StepButton(2, true));  // 30 June + 1 day wraps to 1 June
    EXPECT_EQ(picker->Day(), 1);
    EXPECT_EQ(picker->ColumnLabelText(2), "01");
    picker->StepMonth(-6);  // June - 6 wraps to December, same year
    EXPECT_EQ(picker->Month(), 12);
    EXPECT_EQ(picker->Year(), 2015);
    // From 1 December 2015 this asks for 2065, beyond the upper bound of 15 January 2026.
    picker->StepYear(50);  // past today: held at today
    EXPECT_EQ(picker->Value(), today);
    picker->StepYear(-500);
    EXPECT_EQ(picker->Value(), DateTime::FromCivil(1900, 1, 1));
    picker->Cancel();
}

TEST_F(DatePickerTest, BackKeyCancelsAndIsNotSeenByTheApp) {
    ASSERT_TRUE(Open().ok());
    events->BackKey();
    Frame();
    EXPECT_FALSE(events->BackKeyReleased());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
}

TEST_F(DatePickerTest, DeactivatingAnOpenPickerAnswersCancelled) {
    ASSERT_TRUE(Open().ok());
    // The answer is expected at once, without a frame in between.
    picker->GetNode().SetActive(false);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].has_value());
}

TEST_F(DatePickerTest, ReversedBoundsAreRefused) {
    // The lower bound, in 2026, lies after the upper one, in 2000.
    EXPECT_FALSE(picker->Show(today, today, DateTime::FromCivil(2000, 1, 1), [](std::optional<DateTime>) {}).ok());
    EXPECT_FALSE(picker->IsShowing());
}

}  // namespace
}  // namespace platform::ui
