/*
 * Tests the shared NativeDateTimePicker, which opens a date or a time picker and passes the result
 * to a callback. A simulated clock stands at 18:30 on 2026-06-15, which fixes what "today" means
 * and makes a result cut to midnight differ from the current time. One picker shows at a time and
 * each open takes one answer, so a test has to confirm or cancel before it opens the next. The
 * last test switches languages with the built assets.
 */
#include "core/ui/NativeDateTimePicker.h"

#include <gtest/gtest.h>

#include "core/text/UtilText.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TimePicker.h"

namespace {

using platform::DateKind;
using platform::DateTime;

// The picker object is a singleton and outlives the fixture. A test that left it showing would
// make the next test's open be ignored, so each one ends with an answer.
class NativeDateTimePickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::SetCurrent(&clock);
        tweens.InstallInto(engine);
        engine.GetScene().Root().AddComponent<platform::ui::Canvas>();
        engine.Step(1.0f / 60.0f);
    }
    // The clock is a member of the fixture, so the global pointer must be cleared before it is
    // destroyed.
    void TearDown() override { platform::Clock::SetCurrent(nullptr); }

    // Members are destroyed in reverse order: the engine goes first, then the scope, then the
    // tween manager that both were given.
    platform::SimulatedClock clock{DateTime::FromCivil(2026, 6, 15, 18, 30, 0, DateKind::Utc)};
    platform::tween::TweenManager tweens;
    platform::tween::ScopedTweenManager scope{tweens};
    platform::scene::Engine engine;
    core::NativeDateTimePicker& pickers = core::NativeDateTimePicker::Instance();
};

TEST_F(NativeDateTimePickerTest, BirthdaysAreMidnightAndNeverAfterNow) {
    std::vector<DateTime> picked;
    int cancelled = 0, ignored = 0;
    pickers.ShowBirthSetting(
        2020, 2, 29, [&](DateTime d) { picked.push_back(d); }, [&] { ++cancelled; });
    ASSERT_TRUE(pickers.IsShowing());
    // A second open while one shows is ignored, and its callbacks never run.
    pickers.ShowNotificationTimeSetting(
        7, 0, [&](DateTime) { ++ignored; }, [&] { ++ignored; });
    platform::ui::DatePicker* picker = pickers.GetDatePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Year(), 2020);
    // 2020 + 10 lies past the clock's date, so the entire date falls back to today: the result is
    // 15 June 2026, not 29 February of some year.
    picker->StepYear(10);  // bounded by today
    picker->Confirm();
    EXPECT_FALSE(pickers.IsShowing());
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].ToString(), "2026-06-15 00:00:00");  // today, at midnight
    EXPECT_EQ(ignored, 0);

    pickers.ShowBirthSetting(
        2019, 5, 1, [&](DateTime d) { picked.push_back(d); }, [&] { ++cancelled; });
    // The pointer comes from the first open; the test relies on the same DatePicker being used
    // again.
    picker->Cancel();
    picker->Cancel();  // only one answer per open
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(picked.size(), 1u);

    const DateTime now = DateTime::FromCivil(2026, 6, 15, 18, 30, 0, DateKind::Local);
    // The clamp returns now itself, 18:30 included, so it is not what cuts the picked date to
    // midnight. An earlier value passes unchanged.
    EXPECT_EQ(core::NativeDateTimePicker::ClampBirthDate(now.AddDays(3), now), now);
    EXPECT_EQ(core::NativeDateTimePicker::ClampBirthDate(now.Date(), now), now.Date());
}

// A device clock behind a player's stored birthday (here 2026-06-15 against 2027-03-10): the
// picker opens at the stored date, and OK keeps it rather than turning it into today.
TEST_F(NativeDateTimePickerTest, ABirthdayAfterTheDeviceClockOpensAndStaysAsStored) {
    std::vector<DateTime> picked;
    // The upper bound is the later of today and the stored date; bounding by today alone would
    // turn this into 2026-06-15.
    pickers.ShowBirthSetting(2027, 3, 10, [&](DateTime d) { picked.push_back(d); });
    platform::ui::DatePicker* picker = pickers.GetDatePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Year(), 2027);
    EXPECT_EQ(picker->Month(), 3);
    EXPECT_EQ(picker->Day(), 10);
    picker->Confirm();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].ToString(), "2027-03-10 00:00:00");
    // Going later than the stored date is still bounded by it.
    pickers.ShowBirthSetting(2027, 3, 10, [&](DateTime d) { picked.push_back(d); });
    // 2032 is past the bound, so the date returns to 2027-03-10.
    picker->StepYear(5);
    picker->Confirm();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[1].ToString(), "2027-03-10 00:00:00");
}

TEST_F(NativeDateTimePickerTest, ReminderTimesAreTodayAtThePickedMinute) {
    std::vector<DateTime> picked;
    pickers.ShowNotificationTimeSetting(7, 0, [&](DateTime d) { picked.push_back(d); });
    platform::ui::TimePicker* picker = pickers.GetTimePicker();
    ASSERT_NE(picker, nullptr);
    picker->StepHour(1);
    // The minute wraps without borrowing from the hour: 7:00 becomes 8:00, then 8:59 and not 7:59.
    // That is earlier than the clock's 18:30, yet the date stays today.
    picker->StepMinute(-1);
    picker->Confirm();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].ToString(), "2026-06-15 08:59:00");
    // A cancel without a cancel callback still closes.
    pickers.ShowNotificationTimeSetting(7, 0, [&](DateTime d) { picked.push_back(d); });
    picker->Cancel();
    EXPECT_FALSE(pickers.IsShowing());
    EXPECT_EQ(picked.size(), 1u);
}

// The buttons speak the language current when a picker opens, in its font, as every other text.
TEST_F(NativeDateTimePickerTest, ButtonsTakeTheCurrentLanguageAtEachOpen) {
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    ASSERT_TRUE(Util::InitLocalize());
    const auto labelOf = [](platform::ui::Button* button) {
        return button->GetNode().Find("Label")->GetComponent<platform::ui::Label>();
    };
    for (int id : {8, 9, 12}) {  // Japanese, Korean, Hindi
        const core::LanguageData* row = Util::GetLanguageData(id);
        ASSERT_NE(row, nullptr);
        // Both calls come before the picker opens, because it takes its texts and font at that
        // moment.
        Util::SetDefaultLanguageData(*row);
        Util::LoadTFLocalizeData(*row);
        SCOPED_TRACE(row->language);
        pickers.ShowBirthSetting(2020, 1, 1, [](DateTime) {});
        platform::ui::DatePicker* date = pickers.GetDatePicker();
        EXPECT_EQ(labelOf(date->OkButton())->GetText(), Util::GetLocalizeText("ReferenceSelect", "OK"));
        EXPECT_EQ(labelOf(date->CancelButton())->GetText(), Util::GetLocalizeText("ReferenceSelect", "Cancel"));
        EXPECT_EQ(labelOf(date->OkButton())->GetFont(), Util::fontAsset);
        EXPECT_EQ(labelOf(date->StepButton(0, true))->GetFont(), Util::fontAsset);
        // Needed before the time picker: an open is ignored while another picker shows.
        date->Cancel();
        pickers.ShowNotificationTimeSetting(7, 0, [](DateTime) {});
        platform::ui::TimePicker* time = pickers.GetTimePicker();
        EXPECT_EQ(labelOf(time->CancelButton())->GetText(), Util::GetLocalizeText("ReferenceSelect", "Cancel"));
        EXPECT_EQ(labelOf(time->CancelButton())->GetFont(), Util::fontAsset);
        time->Cancel();
    }
    // A fixed text for Hindi, the last language of the loop. The comparisons above would also pass
    // if both sides held the same "not found" text.
    EXPECT_EQ(Util::GetLocalizeText("ReferenceSelect", "Cancel"), "\u0930\u0926\u094D\u0926 \u0915\u0930\u0947\u0902");
    // The default language is static, so the first row is put back for whatever runs next.
    Util::SetDefaultLanguageData(Util::languageDataList.front());
}

}  // namespace
