#include "core/ui/Loading.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "core/text/UtilText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

class LoadingTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        loading = &core::Loading::Create(engine.GetScene().Root());
    }
    core::Loading* loading = nullptr;
};

TEST_F(LoadingTest, TheDotMovesOnEveryFourTenthsAndCallsBackWhenShown) {
    EXPECT_FALSE(loading->GetNode().ActiveSelf());
    int shown = 0;
    loading->Show("Loading...", [&] { ++shown; });
    EXPECT_TRUE(loading->Label()->GetNode().ActiveSelf());
    Run(0.05f);
    // The first step comes on the first frame.
    EXPECT_FLOAT_EQ(loading->RotationZ(), 40.0f);
    EXPECT_FLOAT_EQ(loading->Dots()->Rect().localRotationZ, 0.0f);
    Run(0.45f);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(loading->Dots()->Rect().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(loading->RotationZ(), 80.0f);
    EXPECT_FLOAT_EQ(loading->Dots()->Rect().localRotationZ, -40.0f);
    // Nine steps make one turn.
    Run(2.9f);
    EXPECT_FLOAT_EQ(loading->RotationZ(), 0.0f);
}

TEST_F(LoadingTest, HideWaitsItsDelayWithTheRingTurningThenCallsBack) {
    loading->Show();
    EXPECT_FALSE(loading->Label()->GetNode().ActiveSelf());
    Run(0.5f);
    int hidden = 0;
    loading->Hide([&] { ++hidden; }, 1.5f);
    const float before = loading->RotationZ();
    Run(1.0f);
    EXPECT_NE(loading->RotationZ(), before);
    EXPECT_TRUE(loading->GetNode().ActiveSelf());
    Run(1.0f);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(loading->GetNode().ActiveSelf());
    loading->Show();
    loading->Hide([&] { ++hidden; }, 0.0f, true);
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(loading->GetNode().ActiveSelf());
}

TEST_F(LoadingTest, ScreenshotOfTheOverlay) {
    loading->Show("Loading...");
    Run(0.7f);  // into the second swell
    Render();
    SaveScreenshot("loading.png");
    EXPECT_TRUE(Near(At(20, 20), {140, 140, 140}, 14)) << At(20, 20).r;
    // The white card in the middle, the ring's pale dots around its centre.
    EXPECT_TRUE(Near(At(360 - 130, 640), {255, 255, 255}, 8));
    // A pale dot of the ring stands at 200 degrees (clockwise from the top) whatever its turn.
    EXPECT_TRUE(Near(At(360 - 21.2f, 690 - 58.3f), {205, 225, 235}, 30));
}

// The swelling dot at the ring's foot stays clear of the text under it, in every language's
// "checking for updates" (the longest wrap to two lines).
TEST_F(LoadingTest, TheSwellingDotStaysClearOfTheText) {
    ASSERT_TRUE(Util::InitLocalize().ok());
    const auto& ring = loading->Dots()->Rect();
    const float radius = loading->Dot()->GetNode().Rect().sizeDelta.y;  // at its swell, twice its size
    const float foot =
        ring.anchoredPosition.y - (ring.sizeDelta.y - loading->Dot()->GetNode().Rect().sizeDelta.y) * 0.5f - radius;
    const platform::ui::Label& label = *loading->Label();
    const auto& box = label.GetNode().Rect();
    const float boxMiddle = -160 + box.anchoredPosition.y;  // the card is 320 tall, the label anchored at its bottom
    for (int id = 1; id <= 12; ++id) {
        const core::LanguageData* language = Util::GetLanguageData(id);
        if (language == nullptr) continue;
        Util::SetDefaultLanguageData(*language);
        Util::LoadTFLocalizeData(*language);
        loading->Show(Util::GetLocalizeText("Start", "Force_Update_Confirming"));
        Run(0.7f);
        const float textTop = boxMiddle + label.PreferredHeight() * 0.5f;
        EXPECT_LT(textTop + 12, foot) << language->id;
        EXPECT_GT(boxMiddle - label.PreferredHeight() * 0.5f, -160) << language->id << ": inside the card";
        if (id == 1 || id == 5) {
            Render();
            SaveScreenshot(("loading_checking_" + std::to_string(id) + ".png").c_str());
        }
        loading->Hide({}, 0.0f, true);
    }
    Util::SetDefaultLanguageData(*Util::GetLanguageData(1));
    Util::LoadTFLocalizeData(*Util::GetLanguageData(1));
}

}  // namespace
