/*
 * Taps the gender question as a player would and checks that one toggle is on at a time and that
 * it gives the matching value of the player record. The fixture builds the screen and collects
 * what OK and Back report to the host in answers. Each test first calls Open, or localizes the
 * screen directly when only the labels matter.
 */
#include "players/GenderSetting.h"

#include <gtest/gtest.h>

#include "StepFixture.h"
#include "core/data/PlayerData.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace players {
namespace {

using Toggle = GenderSetting::GenderToggle;

class GenderSettingTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        screen = &GenderSetting::Create(engine.GetScene().Root());
        // The host only records the answer and leaves the screen up, so a test can press OK and
        // then Back on one opening.
        screen->host = {.hideGenderSetting = [this](bool ok) { answers.push_back(ok); }};
        screen->Init();
    }
    void Open(int gender) {
        // The callback writes to this local, so Show has to finish within the 1.5 seconds run
        // below, before Open returns.
        bool shown = false;
        screen->Show([&shown] { shown = true; }, gender);
        Run(1.5f);
        ASSERT_TRUE(shown);
    }

    GenderSetting* screen = nullptr;
    std::vector<bool> answers;
};

TEST_F(GenderSettingTest, OneAnswerAtATimeAndItsValue) {
    Open(core::PlayerData().gender);
    EXPECT_TRUE(screen->Toggle(Toggle::Male).IsOn());  // a new record's default
    EXPECT_EQ(screen->GetGender(), core::PlayerData::GenderMale);
    Render();
    SaveScreenshot("gender_setting.png");

    // Male is on when the screen opens and so comes last here: every tap in the loop changes the
    // selection.
    struct Case {
        Toggle tapped;
        int gender;
    } cases[] = {{Toggle::Female, core::PlayerData::GenderFemale},
                 {Toggle::Other, core::PlayerData::GenderOther},
                 {Toggle::Hide, core::PlayerData::GenderHide},
                 {Toggle::Male, core::PlayerData::GenderMale}};
    for (const Case& c : cases) {
        Tap(screen->Toggle(c.tapped).GetNode());
        EXPECT_EQ(screen->GetGender(), c.gender);
        // IsOn adds 0 or 1 for each toggle, so a sum of 1 means that the tapped toggle turned the
        // previous one off.
        int on = 0;
        for (Toggle t : {Toggle::Male, Toggle::Female, Toggle::Other, Toggle::Hide}) on += screen->Toggle(t).IsOn();
        EXPECT_EQ(on, 1);
    }
    Tap(screen->Toggle(Toggle::Male).GetNode());  // tapping the one that is on keeps it on
    EXPECT_EQ(screen->GetGender(), core::PlayerData::GenderMale);

    Tap(screen->OkButton().GetNode());
    Tap(screen->BackButton().GetNode());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(GenderSettingTest, OpensOnTheRecordsAnswer) {
    // 0 is a stored answer and selects Hide, and so does 7, which matches none of the four values.
    struct Case {
        int gender;
        Toggle on;
    } cases[] = {{1, Toggle::Male}, {2, Toggle::Female}, {3, Toggle::Other}, {0, Toggle::Hide}, {7, Toggle::Hide}};
    for (const Case& c : cases) {
        Open(c.gender);
        EXPECT_TRUE(screen->Toggle(c.on).IsOn()) << c.gender;
        screen->Hide({}, true);
    }
}

// The four answers of the question read at one size in every language, however long the longest.
TEST_F(GenderSettingTest, TheAnswersShareOneSize) {
    for (const auto& [id, code] : AllLanguages) {
        UseLanguage(id);
        // Comes after the switch of language, so that the sizes and widths below are measured on
        // the new texts.
        screen->ResetLocalize();
        const float size = screen->Labels()[0]->ResolvedFontSize();
        for (const platform::ui::Label* label : screen->Labels()) {
            EXPECT_FLOAT_EQ(label->ResolvedFontSize(), size) << code << ": " << label->GetText();
            // Half a unit of slack keeps rounding from failing a label that just fits its rect.
            EXPECT_LE(label->PreferredWidth(), label->GetNode().Rect().LocalRect().width + 0.5f) << code;
        }
    }
    UseLanguage(1);
}

}  // namespace
}  // namespace players
