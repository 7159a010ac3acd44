/*
 * Exercises a button's click bounce, its show and hide animations, and its colours and label. The
 * fixture installs its own tween manager and steps it by hand, so each check falls at a known
 * moment of an animation. Show and Hide interrupt each other, and an interrupted call's action is
 * dropped, which the counters verify.
 */
#include "core/ui/UIButton.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace {

class UIButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::UiBuilder node =
            platform::ui::UiBuilder(scene.Root()).Adopt(core::UIButton::Create("Ok", "OK", 2, {200, 80}));
        button = node.Get<core::UIButton>();
        // A fatal failure here makes gtest skip the test body, so the tests use the pointer
        // unchecked.
        ASSERT_NE(button, nullptr);
    }
    // Real time only: buttons move on unscaled time.
    void Step(float seconds) {
        // The small margin keeps float rounding from adding a step: 0.1 s gives five steps of
        // 0.02. Durations that are no multiple round up, so 0.25 s runs 13 steps, 0.26 s.
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) manager.Step(0.0f, 0.02f);
    }
    float Scale() const { return button->GetNode().Rect().localScale.x; }

    // Members are destroyed in reverse order, so the scene and its buttons go while the manager is
    // still installed.
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope{manager};
    platform::scene::Scene scene;
    core::UIButton* button = nullptr;
};

// AddListener replaces the previous listener instead of adding to it, and Press runs the current
// one before any time passes.
TEST_F(UIButtonTest, ClicksBounceAndRunOnlyTheLastListenerAtOnce) {
    int first = 0, second = 0;
    button->AddListener([&] { ++first; });
    button->AddListener([&] { ++second; });
    button->GetButton()->Press();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_FLOAT_EQ(Scale(), 0.6f);
    Step(0.1f);
    EXPECT_GT(Scale(), 0.6f);
    button->GetButton()->Press();  // restarts the bounce
    EXPECT_FLOAT_EQ(Scale(), 0.6f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // Without the click animation a press leaves the scale at 1, while the listener still runs.
    button->clickAnimation = false;
    button->AddListener([&] { ++first; });
    button->GetButton()->Press();
    EXPECT_EQ(first, 1);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(UIButtonTest, HideWithoutDurationRunsNoActionAndShowMakesItClickableAtTheEnd) {
    int hidden = 0;
    // A zero duration applies the hidden state inside the call and drops the action, even after
    // later steps.
    button->Hide([&] { ++hidden; }, 0.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(button->IsInteractable());
    Step(0.5f);
    EXPECT_EQ(hidden, 0);

    int shown = 0;
    button->Show([&] { ++shown; });
    Step(0.2f);
    EXPECT_FALSE(button->IsInteractable());
    // Hidden half-way and shown again: it grows back, clickable only at the end.
    button->Hide([&] { ++hidden; });
    Step(0.1f);
    button->Show([&] { ++shown; });
    Step(0.1f);
    EXPECT_FALSE(button->IsInteractable());
    Step(0.25f);
    EXPECT_TRUE(button->IsInteractable());
    // Two shows were started but only the second reached its end; the first one's action was lost
    // when Hide cut in, and that Hide's action was lost in turn.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 0);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    button->Hide([&] { ++hidden; });
    Step(0.25f);
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(UIButtonTest, PaletteLabelAndDisabledLook) {
    button->SetColor(core::UIButton::ColorIndexCaution);
    EXPECT_EQ(button->GetComponent<platform::ui::Image>()->color, platform::Color::FromRgba255(250, 60, 60));
    button->SetLabel("Yes");
    button->SetLabelColor(core::UIButton::ColorIndexDarkGray);
    button->SetLabelAlpha(0.5f);
    EXPECT_EQ(button->Label()->GetText(), "Yes");
    EXPECT_FLOAT_EQ(button->Label()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(button->Label()->color.r, 60 / 255.0f);
    // The group is added after the button was built, and SetActive still finds it. It dims and
    // blocks the button through the group: alpha 0.2 when off, 1 when on.
    auto& group = button->GetNode().AddComponent<platform::ui::CanvasGroup>();
    button->SetActive(false);
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);
    EXPECT_FALSE(group.interactable);
    button->SetActive(true);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

// Screens build and label their buttons while hidden, before the buttons have woken.
TEST_F(UIButtonTest, LabelSetBeforeAwakeShows) {
    platform::ui::UiBuilder hidden = platform::ui::UiBuilder(scene.Root()).Child("Hidden");
    // The parent must be inactive before the button is adopted, or the button would wake at once
    // and the case would not be tested.
    hidden.Node().SetActive(false);
    core::UIButton& sleeping = *hidden.Adopt(core::UIButton::Create("Add", "", 2, {200, 80})).Get<core::UIButton>();
    sleeping.SetLabel("Add a player");
    // The label has to exist before the button has ever been active.
    ASSERT_NE(sleeping.Label(), nullptr);
    hidden.Node().SetActive(true);
    EXPECT_EQ(sleeping.Label()->GetText(), "Add a player");
}

}  // namespace
