/*
 * Drives the restore button on a rendered screen, with the fixture playing the host: it hands out
 * the global data, collects the dialogs the button asks for and records which snapshot prefix it
 * wants rolled back. A test sets the offer flags and reloads the button, then runs the show
 * animation, and either walks through the two confirmation dialogs or compares rendered pixels. No
 * save file is touched, because the rollback callback only stores the prefix. The language test
 * changes the language held by Util, which outlives a fixture, so it switches back at its end.
 */
#include "shell/RestoreButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UIButton.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "tests/core/ScreenFixture.h"

namespace shell {
namespace {

class RestoreButtonTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto& root = engine.GetScene().Root();
        platform::ui::UiBuilder(root)
            .Child("Backdrop")
            .Anchor(platform::ui::Anchor::Stretch)
            .Image(platform::Color::FromRgba255(236, 246, 252));
        button = &RestoreButton::Create(root);
        // The callbacks capture the fixture and read its members when called, so a later change to
        // the global data reaches the button without setting the host again. The host is filled in
        // before Init runs.
        button->host = {.globalData = [this]() -> const core::GlobalData& { return global; },
                        .showMessageDialog =
                            [this](core::MessageDialog::Message message) { messages.push_back(message); },
                        .rollback = [this](std::string_view prefix) { rolledBack.emplace_back(prefix); }};
        button->Init();
    }
    // Changing the flags alone is not enough: Reload makes the button look at them again and
    // switch its node on or off.
    void Offer(std::vector<bool> flags) {
        global.isRollbackables = std::move(flags);
        button->Reload();
    }

    core::GlobalData global;
    RestoreButton* button = nullptr;
    std::vector<core::MessageDialog::Message> messages;
    std::vector<std::string> rolledBack;
};

TEST_F(RestoreButtonTest, ThereOnlyWhileASnapshotIsOffered) {
    EXPECT_FALSE(button->GetNode().ActiveSelf());
    for (int slot = 0; slot < 3; ++slot) {
        std::vector<bool> flags(3, false);
        flags[size_t(slot)] = true;
        Offer(flags);
        EXPECT_TRUE(button->GetNode().ActiveSelf()) << slot;
    }
    Offer({false, false, false});
    EXPECT_FALSE(button->GetNode().ActiveSelf());
}

TEST_F(RestoreButtonTest, OffersTheNewestKindAndAsksTwice) {
    // Slots 0 and 2 are both offered and the higher slot wins, so the picture must be spanners[2]
    // and the prefix passed on at the end "coral".
    Offer({true, false, true});
    button->Reset();
    // Reset leaves the button deaf to input; it becomes interactable again in the course of Show,
    // checked once the callback has come.
    EXPECT_FALSE(button->Button().IsInteractable());
    bool shown = false;
    button->Show([&shown] { shown = true; });
    Run(0.5f);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(button->Button().IsInteractable());
    EXPECT_EQ(button->Icon().GetOverrideSprite(), button->spanners[2]);  // the coral slot's picture
    ASSERT_NE(button->spanners[2], nullptr);
    EXPECT_NE(button->spanners[0], button->spanners[2]);
    Render();
    SaveScreenshot("restore_button_coral.png");

    button->ShowRestoreDialog();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].str, Util::GetLocalizeText("SaveData", "SaveDataRestore"));
    EXPECT_EQ(messages[0].buttonMode, core::MessageDialog::ButtonModeOkCancel);
    EXPECT_EQ(messages[0].thumbMode, core::MessageDialog::ThumbModeCaution);
    EXPECT_TRUE(messages[0].isDangerMode);
    EXPECT_FALSE(messages[0].cancelAction);  // cancel only turns input back on
    messages[0].okAction();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].str, Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck"));
    EXPECT_EQ(messages[1].buttonMode, core::MessageDialog::ButtonModeCancelOk);
    EXPECT_EQ(messages[1].okStr, Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck_Yes"));
    EXPECT_TRUE(messages[1].isDangerMode);
    // The first OK only opens the second question. Nothing may be rolled back until that one is
    // confirmed too.
    EXPECT_TRUE(rolledBack.empty());
    messages[1].okAction();
    EXPECT_EQ(rolledBack, (std::vector<std::string>{"coral"}));

    Offer({true, false, false});
    button->Show();
    Run(0.5f);
    EXPECT_EQ(button->Icon().GetOverrideSprite(), button->spanners[0]);
    Render();
    SaveScreenshot("restore_button_slate.png");
}

// In every language the button's words stay clear of the slot icon on its left.
TEST_F(RestoreButtonTest, TheIconLeavesTheWordsClearInEveryLanguage) {
    Offer({false, false, true});
    platform::scene::Node& icon = button->Icon().GetNode();
    platform::ui::Label& words = *button->Button().Label();
    const auto inkInIcon = [&](const std::vector<uint8_t>& blank) {
        // Canvas units from the lower left, drawn at scale 1.
        const platform::Vec2 size = icon.Rect().sizeDelta;
        // WorldPosition is the pivot point, so the pivot's share of the size is taken off to reach
        // the lower left corner: a 40 by 40 icon with pivot 0.5 at (100, 200) starts at (80, 180).
        const platform::Vec2 low =
            icon.Rect().WorldPosition() - platform::Vec2{size.x * icon.Rect().pivot.x, size.y * icon.Rect().pivot.y};
        int ink = 0;
        for (int y = int(low.y); y < int(low.y + size.y); ++y)
            for (int x = int(low.x); x < int(low.x + size.x); ++x) {
                // Canvas rows count up from the bottom and pixel rows down from the top, so y = 0
                // reads row 1279. Each pixel takes four bytes, of which only the first is
                // compared; a difference of 50 counts as ink, one of 30 does not.
                const size_t at = (size_t(1280 - 1 - y) * size_t(frame.width) + size_t(x)) * 4;
                if (std::abs(int(frame.pixels[at]) - int(blank[at])) > 40) ++ink;
            }
        return ink;
    };
    for (int id = 1; id <= 12; ++id) {
        const core::LanguageData* row = Util::GetLanguageData(id);
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(row->language);
        Util::SetDefaultLanguageData(*row);
        Util::LoadTFLocalizeData(*row);
        button->Reset();
        button->Show();
        Run(0.5f);
        // The icon stays hidden for both renders, so the words are the only thing that differs
        // between them and any change inside the icon's rectangle is theirs.
        icon.SetActive(false);
        words.GetNode().SetActive(false);
        Render();
        // A copy is needed, since the next Render replaces the pixels in frame.
        const std::vector<uint8_t> blank = frame.pixels;
        words.GetNode().SetActive(true);
        Render();
        EXPECT_EQ(inkInIcon(blank), 0);
        icon.SetActive(true);
        Render();
        if (row->language == "Japanese" || row->language == "French")
            SaveScreenshot(("restore_button_" + row->language + ".png").c_str());
    }
    const core::LanguageData* english = Util::GetLanguageData(1);
    Util::SetDefaultLanguageData(*english);
    Util::LoadTFLocalizeData(*english);
}

}  // namespace
}  // namespace shell
