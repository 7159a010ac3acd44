/*
 * Takes a picture of the partner, birth and gender steps in every entry of AllLanguages, for
 * viewing by eye. The three screens are created once and reused: each pass switches the language,
 * relabels them, then shows and captures them one at a time. The checks only cover that the
 * language data exists.
 */
#include <gtest/gtest.h>

#include <string>

#include "StepFixture.h"
#include "core/text/UtilText.h"
#include "players/BirthSetting.h"
#include "players/CritterSelector.h"
#include "players/GenderSetting.h"

namespace players {
namespace {

class StepLanguagesTest : public StepFixture {
protected:
    // The language is static state in Util and would outlive the test, so language 1 is restored
    // for those that follow.
    void TearDown() override {
        const core::LanguageData* english = Util::GetLanguageData(1);
        Util::SetDefaultLanguageData(*english);
        Util::LoadTFLocalizeData(*english);
        StepFixture::TearDown();
    }
    void Capture(platform::scene::Component& screen, const std::string& name) {
        // Waits for the opening to finish, then deactivates the node directly so that this screen
        // does not cover the next one.
        Run(1.5f);
        Render();
        SaveScreenshot(name.c_str());
        screen.GetNode().SetActive(false);
    }
};

// Every step in every language, to look at.
TEST_F(StepLanguagesTest, TheStepsInOtherLanguages) {
    auto& root = engine.GetScene().Root();
    CritterSelector& selector = CritterSelector::Create(root);
    // The host gets a pointer to the fixture's catalogue, which stays in place for the whole test.
    selector.host = {.hideCritterSelector = {},
                     .setEnabled = [this](bool on) { SetEnabled(on); },
                     .getPlayerData = [this](int slot) { return GetPlayerData(slot); },
                     .currentPlayer = [this] { return CurrentPlayer(); },
                     .catalogue = &*catalogue};
    selector.Init();
    BirthSetting& birth = BirthSetting::Create(root);
    birth.Init();
    GenderSetting& gender = GenderSetting::Create(root);
    gender.Init();
    // Gives the selector a current player, in slot 1, before its first Show.
    AddPlayer(1, CritterSelector::Candidates(*catalogue, false)[0].id);
    core::PlayerData record;
    for (const auto& [id, code] : AllLanguages) {
        const core::LanguageData* language = Util::GetLanguageData(id);
        ASSERT_NE(language, nullptr);
        // The text table must be loaded before the ResetLocalize calls, which fill the labels.
        Util::SetDefaultLanguageData(*language);
        Util::LoadTFLocalizeData(*language);
        selector.ResetLocalize();
        birth.ResetLocalize();
        gender.ResetLocalize();
        const std::string tag = code;
        selector.Show({}, true, true, false);
        selector.ScrollLeft();
        Capture(selector, "critter_selector_" + tag + ".png");
        // Clears the date so that the picture starts from an unset birthday in each language.
        birth.ClearBirth();
        birth.Show({}, record);
        Capture(birth, "birth_setting_" + tag + ".png");
        gender.Show({}, 2);
        Capture(gender, "gender_setting_" + tag + ".png");
    }
}

}  // namespace
}  // namespace players
