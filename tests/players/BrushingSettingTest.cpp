/*
 * Runs the brushing settings panel against a fake host that records messages, calls and lock
 * changes. Toggles and slot buttons are set off directly, and the results are read from the host's
 * global data and current player. Showing the panel copies the stored values into its toggles;
 * after that a change of a toggle writes back, but not while the panel is hidden. Turning
 * reminders on also depends on the permission the host reports, and involves a delay, dialogs and
 * a trip to the system settings, so those tests let time run between steps.
 */
#include "players/BrushingSetting.h"

#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "core/ui/NativeDateTimePicker.h"
#include "core/ui/UIButton.h"
#include "core/ui/UISwitchToggle.h"
#include "core/ui/UITray.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/Toggle.h"

namespace players {
namespace {

// Adds to the settings fixture the panel under test and helpers to show it, pick a time and read
// the state of the time tray.
class BrushingSettingTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The tests read and write the current player's play time and photo choice through
        // Current(), which dereferences the host's player, so one has to exist.
        AddPlayer(0);
        panel = &BrushingSetting::Create(engine.GetScene().Root());
        MakeDialog();
        panel->Init(host);
        panel->ResetLocalize();
        Run(0.2f);
    }
    // Passing false shows the first-time form, in which the photo choice is fixed.
    void Show(bool fromSettings = true) {
        bool shown = false;
        panel->Show([&shown] { shown = true; }, fromSettings);
        Run(2.0f);
        ASSERT_TRUE(shown);
        // The input is enabled by hand after the opening, so tests that read host.Locked() start
        // from an unlocked state.
        host.SetEnabled(true);
    }
    // A slot's button opens the time picker; it is moved by whole hours and minutes and confirmed.
    void PickTime(int slot, int hours, int minutes) {
        // Invokes the click handler directly, so this works without a tap at a screen position.
        // The steps are relative to the slot's present time: from 8:00, 4 and 30 give 12:30.
        panel->Items()[size_t(slot)]->Button().GetButton()->onClick.Invoke();
        platform::ui::TimePicker* picker = core::NativeDateTimePicker::Instance().GetTimePicker();
        ASSERT_NE(picker, nullptr);
        picker->StepHour(hours);
        picker->StepMinute(minutes);
        picker->Confirm();
        // Leaves time for what follows the confirmation, such as the message about a refused time,
        // before the caller checks the host.
        Run(0.5f);
    }
    bool TimeTrayActive() const { return panel->NotificationTimeTray().content->interactable; }
    core::PlayerData& Current() { return *host.CurrentPlayer(); }

    BrushingSetting* panel = nullptr;
};

TEST_F(BrushingSettingTest, PlayTimeShownAndStoredAsOneTwoOrThreeMinutes) {
    struct Case {
        int stored;
        int shown;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {7, 1}, {-2, 1}};
    for (const Case& c : cases) {
        // The stored value is changed while the panel is hidden and is picked up by the next
        // showing, so each case needs its own Show and Hide.
        Current().playMin = c.stored;
        Show();
        for (int minutes = 1; minutes <= 3; ++minutes)
            EXPECT_EQ(panel->PlayTimeToggle(minutes).IsOn(), minutes == c.shown) << c.stored << " " << minutes;
        panel->Hide({}, true);
    }
    Current().playMin = 7;
    Show();
    // A stored 7 already lights the one-minute toggle, so three is chosen first; going back to one
    // is then a real change that has to be written.
    panel->PlayTimeToggle(3).SetIsOn(true);
    EXPECT_EQ(Current().playMin, 3);
    panel->PlayTimeToggle(1).SetIsOn(true);
    EXPECT_EQ(Current().playMin, 1);
}

TEST_F(BrushingSettingTest, PhotoChoiceIsFixedInTheFirstTimeForm) {
    Current().photo = true;
    Show(false);
    EXPECT_FALSE(panel->PhotoTray().content->interactable);
    EXPECT_TRUE(panel->PhotoOnToggle().IsOn());
    Render();
    SaveScreenshot("brushing_setting_first.png");
    panel->Hide({}, true);
    Show(true);
    EXPECT_TRUE(panel->PhotoTray().content->interactable);
    // The photo choice is a pair of toggles; switching the off one on is what clears the stored
    // flag.
    panel->PhotoOffToggle().SetIsOn(true);
    EXPECT_FALSE(Current().photo);
    // Hidden, the photo toggles change nothing.
    panel->Hide({}, true);
    panel->PhotoOnToggle().SetIsOn(true);
    EXPECT_FALSE(Current().photo);
}

TEST_F(BrushingSettingTest, ATimeEqualToAnotherSlotsIsRefusedEvenWhenThatSlotIsOff) {
    host.global.notificationHours = {8, 12, 19};
    host.global.notificationMinutes = {0, 30, 0};
    host.global.notificationActives = {true, false, true};
    Show();
    // A switched-off slot cannot have its own time changed, though its time still blocks the
    // others.
    EXPECT_FALSE(Pressable(panel->Items()[1]->Button()));
    // Slot 0 (8:00) picked as 12:30, the time of the switched-off slot 1.
    PickTime(0, 4, 30);
    EXPECT_EQ(host.global.notificationHours[0], 8);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], Util::GetLocalizeText("BrushYourTeeth", "Push_Notification_Message"));
    // Closes the message before the next pick, so that the later checks start with no dialog open.
    host.dialog->BackAction();
    Run(0.5f);
    // The slot's own time again, and a new one, are taken.
    PickTime(0, 0, 0);
    // One hour back and five minutes on from 8:00 gives 7:05. Had the refused 12:30 been kept, the
    // result would have been 11:35.
    PickTime(0, -1, 5);
    EXPECT_EQ(host.global.notificationHours[0], 7);
    EXPECT_EQ(host.global.notificationMinutes[0], 5);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(host.Locked());
    panel->Items()[2]->Switch().setIsOn(false);
    EXPECT_FALSE(host.global.notificationActives[2]);
}

TEST_F(BrushingSettingTest, TurningRemindersOnWithThePermissionOpensTheTimesAfterAMoment) {
    host.global.notification = false;
    Show();
    EXPECT_TRUE(panel->NotificationOffToggle().IsOn());
    EXPECT_FALSE(TimeTrayActive());
    panel->NotificationOnToggle().SetIsOn(true);
    EXPECT_TRUE(host.Locked());
    // The switch takes effect between 0.15 and 0.25 seconds after the toggle. Until then the input
    // stays locked and the stored setting is unchanged, so both sides of the delay are checked.
    Run(0.15f);
    EXPECT_TRUE(host.Locked());
    EXPECT_FALSE(host.global.notification);
    Run(0.1f);
    EXPECT_FALSE(host.Locked());
    EXPECT_TRUE(host.global.notification);
    EXPECT_TRUE(TimeTrayActive());
    Render();
    SaveScreenshot("brushing_setting_on.png");
    panel->NotificationOffToggle().SetIsOn(true);
    EXPECT_FALSE(host.global.notification);
    EXPECT_FALSE(TimeTrayActive());
}

TEST_F(BrushingSettingTest, MissingPermissionSendsToTheSystemSettingsAndChecksOnReturn) {
    host.granted = false;
    Show();
    panel->NotificationOnToggle().SetIsOn(true);
    Run(0.5f);
    // Without the permission the toggle falls back to off and the wish is not stored; the first
    // message asks before anything leaves the app.
    EXPECT_TRUE(panel->NotificationOffToggle().IsOn());
    EXPECT_FALSE(host.global.notification);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], Util::GetLocalizeText("BrushYourTeeth", "Push_Notification_Attention_01"));
    PressDialogOk();
    EXPECT_TRUE(host.Called("OpenSystemSettings"));
    EXPECT_TRUE(panel->IsSystemSettingOpened());
    // Back from the system settings still without it.
    panel->UpdateNotification();
    Run(0.5f);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1], Util::GetLocalizeText("BrushYourTeeth", "Push_Notification_Attention_03"));
    PressDialogOk();
    // Allowed on the next trip: the reminders come on.
    panel->NotificationOnToggle().SetIsOn(true);
    Run(0.5f);
    PressDialogOk();
    // The permission is granted between leaving and returning, so this UpdateNotification is the
    // one that turns the reminders on, without another tap on the toggle.
    host.granted = true;
    panel->UpdateNotification();
    Run(0.5f);
    EXPECT_TRUE(host.global.notification);
    EXPECT_TRUE(panel->NotificationOnToggle().IsOn());
    EXPECT_TRUE(TimeTrayActive());
}

TEST_F(BrushingSettingTest, RevokedPermissionShowsTheSwitchOffAndKeepsTheWish) {
    host.global.notification = true;
    host.granted = false;
    Show();
    EXPECT_TRUE(panel->NotificationOffToggle().IsOn());
    EXPECT_FALSE(panel->NotificationOnToggle().IsOn());
    EXPECT_FALSE(TimeTrayActive());
    // Showing the switch as off must not write that back, or the player's wish would be lost once
    // the permission returns.
    EXPECT_TRUE(host.global.notification);
    EXPECT_TRUE(host.messages.empty());
}

// The app regains focus over another screen: the hidden panel takes the permission's state without
// running its handlers, so nothing locks the input or asks anything.
TEST_F(BrushingSettingTest, SyncWhileHiddenFiresNoHandlers) {
    host.global.notification = true;
    host.granted = false;
    Show();
    EXPECT_TRUE(panel->NotificationOffToggle().IsOn());
    panel->Hide({}, true);
    Run(0.5f);
    host.granted = true;
    // Taken after the hiding has finished, because showing and hiding may change the lock
    // themselves; only changes made by the sync should count.
    const int locks = host.lockChanges;
    panel->UpdateNotification();
    Run(0.5f);
    EXPECT_EQ(host.lockChanges, locks);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(panel->NotificationOnToggle().IsOn());
    EXPECT_FALSE(panel->NotificationOffToggle().IsOn());
    // A permission revoked while away shows the switch off and keeps the stored wish.
    host.granted = false;
    panel->UpdateNotification();
    Run(0.5f);
    EXPECT_TRUE(host.global.notification);
    EXPECT_TRUE(panel->NotificationOffToggle().IsOn());
    EXPECT_EQ(host.lockChanges, locks);
}

TEST_F(BrushingSettingTest, Screenshots) {
    host.global.notification = true;
    host.global.notificationActives = {true, false, true};
    for (const ShotLanguage& language : ShotLanguages) {
        UseLanguage(language.id);
        // The texts are reloaded after the language changes and before the panel is shown, so the
        // picture has the new language.
        panel->ResetLocalize();
        Show();
        Render();
        SaveScreenshot((std::string("brushing_setting_") + language.suffix + ".png").c_str());
        panel->Hide({}, true);
    }
}

}  // namespace
}  // namespace players
