/*
 * Drives one MessageDialog through opening, answering and closing in simulated time. Show hands
 * over a message and runs half a second of frames; a test then presses a button or Escape and runs
 * as long again before it checks the actions. The dialog reports its input lock through
 * setInputEnabled, which the fixture mirrors in inputOn. The same dialog serves every message of a
 * test, so what one message sets must not leak into the next. The last test checks rendered
 * pixels.
 */
#include "core/ui/MessageDialog.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "core/ui/UIButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

using platform::scene::Node;

class MessageDialogTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        AddSounds({"Se_Ui_Notice", "Se_Ui_Click01", "Se_Ui_Cancel"});
        dialog = &core::MessageDialog::Create(engine.GetScene().Root());
        // inputOn starts as true, so a false seen later proves that the dialog called this.
        dialog->setInputEnabled = [this](bool on) { inputOn = on; };
    }

    // Half a second is enough for the opening to finish: input is unlocked again when this
    // returns. Tests that need to act while the dialog is opening or closing call
    // ShowMessageDialog directly.
    void Show(core::MessageDialog::Message message) {
        dialog->ShowMessageDialog(std::move(message));
        Run(0.5f);
    }
    bool Shown(core::UIButton* button) const { return button->GetNode().ActiveSelf(); }
    float X(core::UIButton* button) const { return button->GetNode().Rect().anchoredPosition.x; }
    std::string Text(core::UIButton* button) const { return button->Label()->GetText(); }
    float PanelHeight() const { return dialog->dialog()->Rect().sizeDelta.y; }

    core::MessageDialog* dialog = nullptr;
    bool inputOn = true;
    int ok = 0;
    int cancel = 0;
};

// Modes 1 and 4 offer one answer, so Escape runs okAction there; 2 and 3 have a cancel button, so
// it runs cancelAction. Mode 4 shows only the back button and plays the cancel sound although it
// is okAction that runs.
TEST_F(MessageDialogTest, ButtonModesLayOutLabelAndAnswerTheBackKey) {
    // okX and cancelX are compared only when that button is shown, so the zeros beside a hidden
    // button mean nothing. okLabel is compared in every mode, hidden or not.
    struct Case {
        int mode;
        bool okShown, cancelShown, backShown;
        float okX, cancelX;
        const char* okLabel;
        int okAfterEscape, cancelAfterEscape;
        const char* escapeSound;
    };
    const Case cases[] = {
        {1, true, false, false, 0, 0, "OK", 1, 0, "Se_Ui_Click01"},
        {2, true, true, false, 70, -70, "Yes", 0, 1, "Se_Ui_Cancel"},
        {3, true, true, false, -70, 70, "Yes", 0, 1, "Se_Ui_Cancel"},
        {4, false, false, true, 0, 0, "OK", 1, 0, "Se_Ui_Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The lambdas add to the fixture's counters, so without the reset the expected 0 or 1
        // would hold for the first mode only.
        ok = cancel = 0;
        Show({.str = "Shall we brush?",
              .okAction = [this] { ++ok; },
              .cancelAction = [this] { ++cancel; },
              .buttonMode = c.mode});
        EXPECT_TRUE(inputOn);
        EXPECT_EQ(Shown(dialog->okButton()), c.okShown);
        EXPECT_EQ(Shown(dialog->cancelButton()), c.cancelShown);
        EXPECT_EQ(Shown(dialog->backButton()), c.backShown);
        if (c.okShown) {
            EXPECT_FLOAT_EQ(X(dialog->okButton()), c.okX);
        }
        if (c.cancelShown) {
            EXPECT_FLOAT_EQ(X(dialog->cancelButton()), c.cancelX);
        }
        EXPECT_FLOAT_EQ(dialog->okButton()->GetNode().Rect().anchoredPosition.y, core::MessageDialog::ButtonY);
        EXPECT_EQ(Text(dialog->okButton()), c.okLabel);
        EXPECT_EQ(Text(dialog->cancelButton()), "No");
        // Start counts add up over the loop and three modes share "Se_Ui_Cancel", so only the
        // difference across this Escape tells anything.
        const size_t before = sounds.StartCount(c.escapeSound);
        dialog->Escape();
        // The lock falls at once, before any frame has run, and is lifted again by the time the
        // dialog has closed.
        EXPECT_FALSE(inputOn);
        Run(0.5f);
        EXPECT_EQ(ok, c.okAfterEscape);
        EXPECT_EQ(cancel, c.cancelAfterEscape);
        EXPECT_EQ(sounds.StartCount(c.escapeSound), before + 1);
        EXPECT_TRUE(inputOn);
        EXPECT_FALSE(dialog->GetNode().ActiveSelf());
    }
    // One notice for each of the four messages; answering adds none.
    EXPECT_EQ(sounds.StartCount("Se_Ui_Notice"), 4u);
}

// With neither action set, OK must still close the dialog and unlock input, or the player would be
// stuck behind it.
TEST_F(MessageDialogTest, OwnLabelsReplaceTheDefaultsAndMissingActionsOnlyUnlock) {
    Show({.str = "Delete?", .buttonMode = 2, .okStr = "Delete", .cancelStr = "Keep", .playSe = false});
    EXPECT_EQ(Text(dialog->okButton()), "Delete");
    EXPECT_EQ(Text(dialog->cancelButton()), "Keep");
    EXPECT_EQ(sounds.StartCount("Se_Ui_Notice"), 0u);
    dialog->OkAction();
    Run(0.5f);
    EXPECT_TRUE(inputOn);
    EXPECT_FALSE(dialog->IsOpen());
}

// The panel is the label's height plus 135, but at least 165, and a thumbnail adds 150 on top. The
// minimum applies up to a label height of 30: with no text the panel is 165, and 165 + 150 = 315
// with a picture.
TEST_F(MessageDialogTest, PanelHeightFollowsTheTextAndTheThumbnail) {
    Show({.str = ""});
    EXPECT_FLOAT_EQ(PanelHeight(), 165.0f);
    EXPECT_FALSE(dialog->thumb()->GetNode().ActiveSelf());
    dialog->OkAction();
    Run(0.5f);

    Show({.str = "", .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    EXPECT_FLOAT_EQ(PanelHeight(), 315.0f);
    dialog->OkAction();
    Run(0.5f);

    // One line of the dialog's type: its own height + 140, over the 165 minimum.
    Show({.str = "Hi", .thumbMode = std::string(core::MessageDialog::ThumbModeCaution)});
    // Taken from the laid-out label and not written as a number, so the check holds whatever the
    // font's line height is.
    const float line = dialog->messageLabel()->GetNode().Rect().sizeDelta.y;
    EXPECT_FLOAT_EQ(PanelHeight(), std::max(line + 135.0f, 165.0f) + 150.0f);
    EXPECT_TRUE(dialog->thumb()->GetNode().ActiveSelf());
    EXPECT_NE(dialog->thumb()->GetOverrideSprite(), nullptr);
    dialog->OkAction();
    Run(0.5f);

    // 360 characters, enough to wrap. A label over 60 high gives more than 195, well past the 165
    // minimum, so the panel must then be exactly label + 135.
    std::string words;
    for (int i = 0; i < 60; ++i) words += "brush ";
    Show({.str = words});
    const float labelHeight = dialog->messageLabel()->GetNode().Rect().sizeDelta.y;
    EXPECT_GT(labelHeight, 60.0f);
    EXPECT_FLOAT_EQ(PanelHeight(), labelHeight + 135.0f);
    dialog->OkAction();
    Run(0.5f);
}

TEST_F(MessageDialogTest, TheSameThumbnailLoadsOnceAndStaysCachedWithoutOne) {
    Show({.str = "One", .thumbMode = "ThumbSnag"});
    // This copy keeps the sprite alive, so a second load could not land on the same address and
    // pass for the first picture in the comparisons below.
    const platform::render::SpriteRef first = dialog->thumb()->GetOverrideSprite();
    dialog->OkAction();
    Run(0.5f);
    Show({.str = "Two"});
    dialog->OkAction();
    Run(0.5f);
    // "Two" names no thumbnail, which hides the picture but does not drop it.
    EXPECT_EQ(dialog->thumb()->GetOverrideSprite(), first);  // kept while hidden
    Show({.str = "Three", .thumbMode = "ThumbSnag"});
    EXPECT_EQ(dialog->thumb()->GetOverrideSprite(), first);
    dialog->OkAction();
    Run(0.5f);
    // Only another name replaces the held sprite. The count of 1 below also rules out a shared
    // cache still holding the old one.
    Show({.str = "Four", .thumbMode = "ThumbSettings"});
    EXPECT_EQ(dialog->currentThumbName(), "ThumbSettings");
    // The dialog let the old picture go: only this test still holds it.
    EXPECT_EQ(first.use_count(), 1);
}

TEST_F(MessageDialogTest, DangerColoursOnlyThisDialogsOk) {
    Show({.str = "Erase everything?", .buttonMode = 2, .isDangerMode = true});
    // Fetched once and read again after the second message, so the test relies on the dialog
    // keeping the same Image on its OK button.
    const auto* image = dialog->okButton()->GetComponent<platform::ui::Image>();
    EXPECT_EQ(image->color, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution));
    dialog->CancelAction();
    Run(0.5f);
    Show({.str = "Fine"});
    // "Fine" does not ask for a colour; the normal one has to be set again for each message or the
    // caution colour would stay.
    EXPECT_EQ(image->color, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal));
}

// One dialog: a second message takes the open one's place, buttons and actions included.
TEST_F(MessageDialogTest, ASecondMessageReplacesTheOpenOne) {
    // Records which actions ran and in what order. "first" must never appear, because its message
    // is replaced before it is answered.
    std::vector<std::string> order;
    dialog->ShowMessageDialog({.str = "First", .okAction = [&] { order.push_back("first"); }});
    Run(0.5f);
    dialog->ShowMessageDialog({.str = "Second",
                               .okAction = [&] { order.push_back("second"); },
                               .cancelAction = [&] { order.push_back("second cancel"); },
                               .buttonMode = 2});
    Run(0.5f);
    EXPECT_EQ(dialog->messageLabel()->GetText(), "Second");
    EXPECT_EQ(dialog->ReplacedCount(), 1);
    // "First" asked for no buttonMode, so the cancel button shows that the second message's layout
    // was applied as well.
    EXPECT_TRUE(dialog->cancelButton()->GetNode().ActiveSelf());
    dialog->Escape();
    // Escape has already settled the answer, so this must not add "second" to the order.
    dialog->OkAction();  // a second press while closing changes nothing
    Run(0.5f);
    EXPECT_EQ(order, std::vector<std::string>{"second cancel"});
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->GetNode().ActiveSelf());

    // Asked for while the dialog closes: it comes after the closing message's action.
    dialog->ShowMessageDialog({.str = "Third", .okAction = [&] { order.push_back("third"); }});
    Run(0.5f);
    dialog->OkAction();
    // No frame has run since OkAction, so the third message is still closing. The new one waits,
    // and the order below shows "third" before "fourth".
    dialog->ShowMessageDialog({.str = "Fourth", .okAction = [&] { order.push_back("fourth"); }});
    Run(0.5f);
    EXPECT_EQ(dialog->messageLabel()->GetText(), "Fourth");
    // The count was 1 earlier, so it does not run over the dialog's whole life, and a message that
    // waited for a close is not counted as a replacement.
    EXPECT_EQ(dialog->ReplacedCount(), 0);
    dialog->OkAction();
    Run(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"second cancel", "third", "fourth"}));
    EXPECT_FALSE(dialog->IsOpen());
}

TEST_F(MessageDialogTest, ScreenshotsOfTheFourModes) {
    struct Shot {
        int mode;
        const char* name;
        const char* thumb;
        bool danger;
    };
    // Mode 2 alone uses danger, so the caution colour is checked next to a white cancel button.
    // Mode 3 passes an empty name, which stands for no thumbnail.
    for (const Shot& shot :
         {Shot{1, "dialog-mode1.png", "ThumbBrushing", false}, Shot{2, "dialog-mode2.png", "ThumbCaution", true},
          Shot{3, "dialog-mode3.png", "", false}, Shot{4, "dialog-mode4.png", "ThumbSettings", false}}) {
        SCOPED_TRACE(shot.name);
        Show({.str = "Time to brush your teeth! Your buddy is waiting for you.",
              .buttonMode = shot.mode,
              .thumbMode = shot.thumb,
              .isDangerMode = shot.danger});
        Render();
        SaveScreenshot(shot.name);
        // The dim backdrop over the app's white, the panel's white in the middle.
        EXPECT_TRUE(Near(At(20, 20), {128, 128, 128}, 12)) << At(20, 20).r;
        // The panel is centred on y = 640 and y grows upwards, so its top edge is half its height
        // above that. Reading the height from the dialog keeps the probes right with and without a
        // thumbnail.
        const float top = 640 + PanelHeight() / 2;
        EXPECT_TRUE(Near(At(360, top - 12), {255, 255, 255}, 8));
        // Buttons stand 50 above the panel's bottom edge.
        const float buttonY = 640 - PanelHeight() / 2 + core::MessageDialog::ButtonY;
        const ScreenFixture::Rgb normal{60, 200, 220}, caution{250, 60, 60};
        // Probes sit beside a button's centre, away from the middle of its label: x = 270 for the
        // centred OK, and 30 outwards from the centres at 290 and 430 in the two-button modes.
        if (shot.mode == 1) {
            EXPECT_TRUE(Near(At(360 - 90, buttonY), normal, 24));
        }
        if (shot.mode == 2) {
            EXPECT_TRUE(Near(At(360 + 70 + 30, buttonY), caution, 24));
            EXPECT_TRUE(Near(At(360 - 70 - 30, buttonY), {255, 255, 255}, 24));
        }
        // OK and cancel trade sides here, so the normal colour is expected at x = 260, where mode
        // 2 had its white button.
        if (shot.mode == 3) {
            EXPECT_TRUE(Near(At(360 - 70 - 30, buttonY), normal, 24));
        }
        // Closes the dialog so that the next Show opens it afresh instead of replacing an open
        // message.
        dialog->Escape();
        Run(0.5f);
    }
}

}  // namespace
