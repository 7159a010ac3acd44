/*
 * Checks a sliding switch: where its knob and word end up, which sounds it plays and which
 * language its word comes from, along with a pop animation for toggles. The fixture builds the
 * switch by hand from a toggle, a knob and a label, and ties tweens to the engine so that one step
 * moves everything. Sounds are recorded by a sound fixture that the tests read back.
 */
#include "core/ui/UISwitchToggle.h"

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/UIToggleAnimation.h"
#include "platform/assets/AssetStore.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"

namespace {

using platform::ui::UiBuilder;

class UISwitchToggleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clips under the keys the switch plays, added before the sound fixture is attached to the
        // scene.
        for (const char* key : {"Se_Ui_CheckOn", "Se_Ui_CheckOff"}) sounds.AddClip("Se", key, 0.1);
        tweens.InstallInto(engine);
        UiBuilder root(engine.GetScene().Root());
        sounds.Attach(root.Child("Sound").Node());
        UiBuilder toggle = root.Child("Switch");
        toggle.Size(120, 60).Image(platform::Color::White()).Toggle(false);
        toggle.Child("Handle").Size(56, 56).Image(platform::Color::White());
        toggle.Child("Text").Size(80, 40).Label("", 24);
        sw = &toggle.Node().AddComponent<core::UISwitchToggle>();
        sw->handle = toggle.Node().Find("Handle");
        sw->label = toggle.Node().Find("Text")->GetComponent<platform::ui::Label>();
        // The knob and label are assigned above because this first step starts the switch, which
        // places the knob at -30 for off.
        engine.Step(1.0f / 60.0f);  // starts the switch
    }
    float HandleX() const { return sw->handle->Rect().anchoredPosition.x; }
    void Run(float seconds) {
        // Steps whole frames until at least the given time has passed.
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    }

    SoundFixture sounds;
    platform::tween::TweenManager tweens;
    platform::tween::ScopedTweenManager scope{tweens};
    platform::scene::Engine engine;
    core::UISwitchToggle* sw = nullptr;
};

TEST_F(UISwitchToggleTest, TheKnobSlidesAndSoundsOnlyOnRealChanges) {
    EXPECT_FLOAT_EQ(HandleX(), -30.0f);
    sw->setIsOn(false);  // already off: no move, no sound
    EXPECT_TRUE(sounds.Started().empty());
    sw->setIsOn(true);
    Run(0.3f);
    EXPECT_FLOAT_EQ(HandleX(), 30.0f);
    EXPECT_FLOAT_EQ(sw->label->GetNode().Rect().anchoredPosition.x, -10.0f);
    EXPECT_FLOAT_EQ(sw->label->color.a, 1.0f);
    sw->setIsOn(false);
    Run(0.3f);
    // The list covers the whole test, so it also proves that the change to the same value stayed
    // silent.
    EXPECT_EQ(sounds.Started(), (std::vector<std::string>{"Se_Ui_CheckOn", "Se_Ui_CheckOff"}));
    // Inactive: it moves without a sound.
    sw->GetNode().SetActive(false);
    sw->setIsOn(true);
    Run(0.3f);
    EXPECT_FLOAT_EQ(HandleX(), 30.0f);
    EXPECT_EQ(sounds.Started().size(), 2u);
}

// Switches are set while the app starts, and the texts can change under a running change (the
// language loaded or switched): the word shown is the one of the texts when it changes.
TEST_F(UISwitchToggleTest, TheWordComesFromTheTextsAsTheyAreWhenItChanges) {
    platform::assets::AssetStore::SetSharedRoot(BB_BINARY_DIR "/assets");
    ASSERT_TRUE(Util::InitLocalize().ok());
    // A failed assertion inside the lambda only leaves the lambda; the test goes on, marked as
    // failed.
    const auto use = [](int id) {
        const core::LanguageData* row = Util::GetLanguageData(id);
        ASSERT_NE(row, nullptr);
        Util::SetDefaultLanguageData(*row);
        Util::LoadTFLocalizeData(*row);
    };
    use(1);
    sw->setIsOn(true);
    // Stops in the middle of the change, so the language switches while the word is still being
    // animated.
    Run(0.05f);
    use(8);
    sw->ResetLocalize();
    Run(0.3f);
    // Looked up after the switch to language 8, so it is the new language's word. The next check
    // makes sure that this differs from the English one.
    EXPECT_EQ(sw->label->GetText(), Util::GetLocalizeText("ReferenceSelect", "ON"));
    EXPECT_NE(sw->label->GetText(), "ON");
    EXPECT_FLOAT_EQ(sw->label->color.a, 1.0f);
    // The texts belong to Util, not to this fixture, so language 1 is put back for the tests that
    // follow.
    use(1);
}

TEST_F(UISwitchToggleTest, ToggleAnimationPopsOnceAfterEveryEnable) {
    auto& toggle = *sw->GetComponent<platform::ui::Toggle>();
    auto& pop = sw->GetNode().AddComponent<core::UIToggleAnimation>();
    // The pop is armed by enabling, so the node is switched off and on once the component is
    // there.
    sw->GetNode().SetActive(false);
    sw->GetNode().SetActive(true);
    toggle.SetIsOn(true);
    // The first change drops the scale to 0.8 of its default at once, and it grows back within
    // 0.25 s.
    EXPECT_FLOAT_EQ(sw->GetNode().Rect().localScale.x, 0.8f * pop.defaultScale.x);
    Run(0.25f);
    EXPECT_FLOAT_EQ(sw->GetNode().Rect().localScale.x, pop.defaultScale.x);
    toggle.SetIsOn(false);
    // The second change since enabling leaves the scale alone.
    EXPECT_FLOAT_EQ(sw->GetNode().Rect().localScale.x, pop.defaultScale.x);
}

}  // namespace
