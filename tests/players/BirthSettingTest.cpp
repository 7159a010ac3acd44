/*
 * Walks a player's birth record through the screen that edits it, mostly by simulated taps, with
 * checks on both the record and what is drawn. The test owns the record and lends it to the screen
 * at each showing, so edits are read straight from it. OK and Back reach the test through the host
 * callbacks, and the date itself comes from the shared native picker, which locks the input until
 * it is confirmed or cancelled. A showing needs Init first and time to run before its finished
 * callback arrives.
 */
#include "players/BirthSetting.h"

#include <gtest/gtest.h>

#include "StepFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/NativeDateTimePicker.h"
#include "core/ui/UtilScreen.h"
#include "platform/base/Clock.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace players {
namespace {

using platform::DateKind;
using platform::DateTime;

// Holds the screen together with what it works on: a fixed clock, the edited record and the list
// of answers given through the host.
class BirthSettingTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        screen = &BirthSetting::Create(engine.GetScene().Root());
        // The callbacks are set before Init. Answers are collected in order, true for OK and false
        // for Back, and the screen's lock requests go to the fixture, where Enabled() reads them.
        screen->host = {.hideBirthSetting = [this](bool ok) { answers.push_back(ok); },
                        .setEnabled = [this](bool on) { SetEnabled(on); }};
        screen->Init();
    }
    void Open() {
        bool shown = false;
        screen->Show([&shown] { shown = true; }, record);
        // The callback writes to a local by reference, so the opening has to finish within this
        // run, before the function returns.
        Run(1.5f);
        ASSERT_TRUE(shown);
    }
    std::string ButtonText() const { return screen->BirthButton().Label()->GetText(); }
    // The alpha tells the states apart: 0.3 with no date, 0 when secret without a date, 1 with a
    // date, and 0.3 again when a date is kept secret.
    float ButtonAlpha() const { return screen->BirthButton().Label()->color.a; }
    bool OkClickable() const { return Clickable(screen->OkButton()); }

    // Pins today to 15 June 2026, which makes the picker's starting year predictable: 2026 - 5 =
    // 2021. The clock is declared before the scope that refers to it, so it is built first and
    // destroyed last.
    platform::SimulatedClock clock{DateTime::FromCivil(2026, 6, 15, 9, 0, 0, DateKind::Utc)};
    platform::ScopedClock scopedClock{clock};
    core::PlayerData record;
    BirthSetting* screen = nullptr;
    std::vector<bool> answers;
};

TEST_F(BirthSettingTest, ANewPlayerGoesOnOnlyAfterADateOrTheSecret) {
    screen->ClearBirth();
    Open();
    EXPECT_EQ(ButtonText(), Util::GetLocalizeText("SaveData", "SaveData_Create_14"));
    EXPECT_FLOAT_EQ(ButtonAlpha(), 0.3f);
    EXPECT_FALSE(OkClickable());
    Render();
    SaveScreenshot("birth_setting_new.png");

    // Keeping it secret allows OK at once; giving it up again does not, while no date is set.
    Tap(screen->BirthHideToggle().GetNode());
    EXPECT_TRUE(record.birthHide);
    EXPECT_TRUE(OkClickable());
    EXPECT_FLOAT_EQ(ButtonAlpha(), 0.0f);
    EXPECT_FALSE(Clickable(screen->BirthButton()));
    Tap(screen->BirthHideToggle().GetNode());
    EXPECT_FALSE(record.birthHide);
    EXPECT_FALSE(OkClickable());
    EXPECT_TRUE(Clickable(screen->BirthButton()));

    // A picked date shows and allows OK; hidden again, it pales but stays allowed.
    Tap(screen->BirthButton().GetNode());
    EXPECT_FALSE(Enabled());
    platform::ui::DatePicker* picker = core::NativeDateTimePicker::Instance().GetDatePicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsShowing());
    EXPECT_EQ(picker->Year(), 2021);  // a new record starts five years back
    // The picker starts at 1 January, so two months on gives March and four days on gives the 5th,
    // the date expected in the record below.
    picker->StepMonth(2);
    picker->StepDay(4);
    Run(0.2f);
    Render();
    SaveScreenshot("birth_setting_picker.png");
    picker->Confirm();
    EXPECT_TRUE(Enabled());
    EXPECT_FALSE(screen->UnsetBirth());
    EXPECT_EQ(record.birthYear, 2021);
    EXPECT_EQ(record.birthMonth, 3);
    EXPECT_EQ(record.birthDay, 5);
    EXPECT_EQ(ButtonText(), Util::GetBirthString(record));
    EXPECT_FLOAT_EQ(ButtonAlpha(), 1.0f);
    EXPECT_TRUE(OkClickable());
    Run(0.1f);
    Render();
    SaveScreenshot("birth_setting_date.png");
    Tap(screen->BirthHideToggle().GetNode());
    EXPECT_FLOAT_EQ(ButtonAlpha(), 0.3f);
    EXPECT_EQ(ButtonText(), Util::GetBirthString(record));
    EXPECT_TRUE(OkClickable());

    Tap(screen->OkButton().GetNode());
    Tap(screen->BackButton().GetNode());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(BirthSettingTest, ACancelledPickerChangesNothingAndUnlocks) {
    screen->ClearBirth();
    Open();
    // Opens the picker by a direct call instead of a tap; the unlocking on cancel must hold for
    // this way in too.
    screen->OpenDatePicker();
    core::NativeDateTimePicker::Instance().GetDatePicker()->Cancel();
    EXPECT_TRUE(Enabled());
    EXPECT_TRUE(screen->UnsetBirth());
    EXPECT_FALSE(OkClickable());
}

TEST_F(BirthSettingTest, HiddenItNoLongerListensAndReopensWithTheRecord) {
    record.birthHide = true;
    screen->ClearBirth();
    Open();
    EXPECT_TRUE(screen->BirthHideToggle().IsOn());
    EXPECT_TRUE(OkClickable());
    screen->Hide({}, true);
    screen->BirthHideToggle().SetIsOn(false);
    EXPECT_TRUE(record.birthHide);  // the hidden screen's toggle edits nothing

    // Back from the gender step: the same record, the same date choice.
    record.birthHide = false;
    Open();
    EXPECT_FALSE(screen->BirthHideToggle().IsOn());
    EXPECT_FALSE(OkClickable());
    int changes = 0;
    screen->BirthHideToggle().onValueChanged.AddListener([&changes](bool) { ++changes; });
    Tap(screen->BirthHideToggle().GetNode());
    EXPECT_EQ(changes, 1);  // one handler of the screen, not one per showing
    EXPECT_TRUE(record.birthHide);
}

// The date picker over the birth step, its buttons in the step's language.
TEST_F(BirthSettingTest, PickerScreenshotsInOtherScripts) {
    for (const auto& [id, code] : ScriptShots) {
        UseLanguage(id);
        screen->ResetLocalize();
        screen->ClearBirth();
        Open();
        Tap(screen->BirthButton().GetNode());
        platform::ui::DatePicker* picker = core::NativeDateTimePicker::Instance().GetDatePicker();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->IsShowing());
        Run(0.2f);
        Render();
        SaveScreenshot((std::string("birth_setting_picker_") + code + ".png").c_str());
        // Cancelling releases the input lock taken when the picker opened; without it the tap on
        // the birth button in the next language would find the input disabled.
        picker->Cancel();
        screen->Hide({}, true);
        Run(0.2f);
    }
    UseLanguage(1);
}

}  // namespace
}  // namespace players
