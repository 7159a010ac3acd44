#include "shell/RestoreButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/ScreenFixture.h"
#include "core/MessageDialog.h"
#include "core/UIButton.h"
#include "core/UtilText.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace shell {
namespace {

class RestoreButtonTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto& root = engine.GetScene().Root();
        platform::ui::UiBuilder(root).Child("Backdrop").Anchor(platform::ui::Anchor::Stretch)
            .Image(platform::Color::FromRgba255(236, 246, 252));
        button = &RestoreButton::Create(root);
        button->host = {.globalData = [this]() -> const core::GlobalData& { return global; },
                        .showMessageDialog = [this](MessageDialog::Message message) { messages.push_back(message); },
                        .rollback = [this](std::string_view prefix) { rolledBack.emplace_back(prefix); }};
        button->Init();
    }
    void Offer(std::vector<bool> flags) {
        global.isRollbackables = std::move(flags);
        button->Reload();
    }

    core::GlobalData global;
    RestoreButton* button = nullptr;
    std::vector<MessageDialog::Message> messages;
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
    Offer({true, false, true});
    button->Reset();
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
    EXPECT_EQ(messages[0].buttonMode, MessageDialog::ButtonModeOkCancel);
    EXPECT_EQ(messages[0].thumbMode, MessageDialog::ThumbModeCaution);
    EXPECT_TRUE(messages[0].isDangerMode);
    EXPECT_FALSE(messages[0].cancelAction);  // cancel only turns input back on
    messages[0].okAction();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].str, Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck"));
    EXPECT_EQ(messages[1].buttonMode, MessageDialog::ButtonModeCancelOk);
    EXPECT_EQ(messages[1].okStr, Util::GetLocalizeText("SaveData", "SaveDataRestoreDoubleCheck_Yes"));
    EXPECT_TRUE(messages[1].isDangerMode);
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

}  // namespace
}  // namespace shell
