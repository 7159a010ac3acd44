// The labels that are one line by design, in every language of the pack: the advice dialog's
// title, the pause question's buttons and the reset-all caption. A text that wraps, spills out of
// its control or shrinks below a readable size fails here, naming the language.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "collection/PhotoEditorCountDown.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UIButton.h"
#include "platform/base/Random.h"
#include "platform/ui/Label.h"
#include "shell/Advice.h"
#include "tests/core/ScreenFixture.h"
#include "tests/core/TextFit.h"

namespace shell {
namespace {

// No one-line label is drawn smaller than this, in canvas units (the app's texts are 30 to 40).
constexpr float ReadableSize = 24.0f;

class OneLineLabelsTest : public ScreenFixture {
protected:
    void TearDown() override {
        UseLanguage(1);
        ScreenFixture::TearDown();
    }

    static void ExpectOneReadableLine(const platform::ui::Label& label, const char* what) {
        const TextFit fit = TextFit::Of(label);
        SCOPED_TRACE(std::string(what) + " \"" + label.GetText() + "\"");
        EXPECT_EQ(fit.lines, 1);
        EXPECT_TRUE(fit.Inside()) << fit.width << " x " << fit.height << " in " << fit.box.x << " x " << fit.box.y;
        EXPECT_GE(fit.size, ReadableSize);
        EXPECT_EQ(fit.missingGlyphs, 0);
    }
};

TEST_F(OneLineLabelsTest, TheAdviceTitleIsOneLineAndTheOkButtonStandsInsideThePanelBelowTheText) {
    Advice& advice = Advice::Create(engine.GetScene().Root());
    advice.host.partnerRosterNumber = [] { return 1; };
    advice.Reset();
    for (const PackLanguage& language : PackLanguages) {
        SCOPED_TRACE(language.code);
        UseLanguage(language.id);
        advice.ResetLocalize();
        // Every tip: the panel follows each one's measured height.
        int tips = 0;
        for (const std::string& tip : Util::GetLabelNames("Advice")) {
            if (tip.rfind("Advice_", 0) != 0 || tip.size() < 9 || !std::isdigit(static_cast<unsigned char>(tip[7])))
                continue;
            SCOPED_TRACE(tip);
            ++tips;
            platform::Random::Cosmetic().Script({0.0, 0.0, 1.0, 1.0});
            advice.Show(tip, {});
            Run(tip == "Advice_01-123" ? 2.3f : 0.4f);
            ExpectOneReadableLine(advice.HeadingLabel(), "advice title");
            const platform::Rect panel = WorldRect(advice.Dialog());
            const platform::Rect ok = WorldRect(advice.OkButton().GetNode());
            const platform::Rect message = WorldRect(advice.MessageLabel().GetNode());
            const TextFit text = TextFit::Of(advice.MessageLabel());
            EXPECT_TRUE(Within(ok, panel)) << "the OK button leaves the panel";
            EXPECT_TRUE(text.Inside()) << "the tip runs out of its label";
            EXPECT_GE(message.YMin() - ok.YMax(), Advice::MessageGap * 0.9f) << "the OK button touches the text";
            EXPECT_TRUE(Within(message, panel));
            if (tip == "Advice_01-123") {
                Render();
                SaveScreenshot((std::string("advice_") + language.code + ".png").c_str());
            }
            advice.Hide({}, true);
            Run(0.3f);
        }
        EXPECT_GE(tips, 20);
    }
}

TEST_F(OneLineLabelsTest, ThePauseQuestionsButtonsAreOneLine) {
    core::MessageDialog& dialog = core::MessageDialog::Create(engine.GetScene().Root());
    for (const PackLanguage& language : PackLanguages) {
        SCOPED_TRACE(language.code);
        UseLanguage(language.id);
        dialog.ShowMessageDialog(
            {.str = Util::GetLocalizeText("Play", "Play_Stop"), .buttonMode = core::MessageDialog::ButtonModeOkCancel});
        Run(0.5f);
        ExpectOneReadableLine(*dialog.okButton()->Label(), "pause OK");
        ExpectOneReadableLine(*dialog.cancelButton()->Label(), "pause cancel");
        dialog.OkAction();
        Run(0.5f);
    }
}

// The countdown's number pops in at twice its size each second; even then it stays off the
// caption.
TEST_F(OneLineLabelsTest, TheResetAllCaptionIsOneLineAndTheCountdownStaysOffIt) {
    auto& countDown = collection::PhotoEditorCountDown::Create(engine.GetScene().Root());
    countDown.Init();
    platform::ui::Label* caption = countDown.GetNode().Find("Label")->GetComponent<platform::ui::Label>();
    const platform::ui::Label& number =
        *countDown.GetNode().Find("CountDown/Number")->GetComponent<platform::ui::Label>();
    for (const PackLanguage& language : PackLanguages) {
        SCOPED_TRACE(language.code);
        UseLanguage(language.id);
        countDown.ResetLocalize();
        countDown.Show({});
        // The box and the ring are in; then the first number pops in at twice its size and wobbles.
        Run(0.6f);
        ExpectOneReadableLine(*caption, "reset caption");
        bool popped = false;
        for (int frame = 0; frame < 50; ++frame) {
            Run(1.0f / 60.0f);
            popped = popped || number.GetNode().Rect().localScale.x > 1.9f;
            EXPECT_FALSE(Overlap(TextWorldRect(number), WorldRect(caption->GetNode())))
                << "the number covers the caption at frame " << frame;
        }
        EXPECT_TRUE(popped);
        EXPECT_EQ(countDown.Number(), 3);
        Run(0.3f);
        Render();
        SaveScreenshot((std::string("reset_all_") + language.code + ".png").c_str());
        countDown.Hide({}, 0);
    }
}

}  // namespace
}  // namespace shell
