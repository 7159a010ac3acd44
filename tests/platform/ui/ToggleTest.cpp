/*
 * Drives toggles and buttons with injected taps and direct setter calls, then checks what their
 * listeners were told. AddToggle wires each toggle to a log of name and state, so one list proves
 * both the order of reports and the absence of extra ones. The button cases look at clicks, and at
 * the state and tint left by a press, a disabling group or a hidden template. Input takes effect
 * when a frame runs, so a press held by hand is followed by Frame().
 */
#include "platform/ui/Toggle.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;

class ToggleTest : public testing::UiTestScene {
protected:
    // The position is the box's centre in canvas units. The listener owns a copy of the name but
    // only points to the log, so the log must outlive the toggle's last change.
    Toggle& AddToggle(const char* name, Vec2 at, std::vector<std::string>* changes) {
        scene::Node& node = AddBox(name, at, {80, 80});
        auto& toggle = node.AddComponent<Toggle>();
        std::string label = name;
        toggle.onValueChanged.AddListener(
            [changes, label](bool on) { changes->push_back(label + (on ? ":on" : ":off")); });
        return toggle;
    }
    std::vector<std::string> changes;
};

TEST_F(ToggleTest, ValueChangedFiresOnlyOnARealChange) {
    Toggle& toggle = AddToggle("a", {100, 100}, &changes);
    // A toggle starts off, so this logs nothing. The silent resets below put it back to off, which
    // makes the first tap a change to on.
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetIsOnWithoutNotify(false);
    Tap({100, 100});
    Tap({100, 100});
    EXPECT_THAT(changes, ElementsAre("a:on", "a:on", "a:off"));
}

TEST_F(ToggleTest, GroupKeepsOneOnAndReportsEachChange) {
    auto& group = Root().AddComponent<ToggleGroup>();
    Toggle& a = AddToggle("a", {100, 100}, &changes);
    Toggle& b = AddToggle("b", {300, 100}, &changes);
    a.SetGroup(&group);
    b.SetGroup(&group);
    a.SetIsOn(true);
    // Switching b on switches a off first: the log has a:off before b:on.
    Tap({300, 100});
    EXPECT_FALSE(a.IsOn());
    EXPECT_TRUE(b.IsOn());
    // The one that is on stays on when tapped.
    Tap({300, 100});
    EXPECT_TRUE(b.IsOn());
    EXPECT_THAT(changes, ElementsAre("a:on", "a:off", "b:on"));
    group.allowSwitchOff = true;
    Tap({300, 100});
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleTest, CheckGraphicFollowsTheState) {
    Toggle& toggle = AddToggle("a", {100, 100}, &changes);
    scene::Node& check = toggle.GetNode().CreateChild("check");
    toggle.graphic = &check;
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check.ActiveSelf());
    toggle.SetIsOn(false);
    EXPECT_FALSE(check.ActiveSelf());
}

TEST_F(ToggleTest, ControlsIgnoreInputUnderANonInteractableGroup) {
    auto& lock = Root().AddComponent<CanvasGroup>();
    Toggle& toggle = AddToggle("a", {100, 100}, &changes);
    scene::Node& node = AddBox("button", {300, 300}, {100, 100});
    auto& button = node.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    // The group sits on the root, so its flag reaches both controls; the button reads Disabled
    // though its own flag is untouched.
    lock.interactable = false;
    Tap({100, 100});
    Tap({300, 300});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.CurrentState(), Selectable::State::Disabled);

    lock.interactable = true;
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    Tap({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ToggleTest, ButtonListenersCanBeReplacedFromInsideAClick) {
    scene::Node& node = AddBox("button", {300, 300}, {100, 100});
    auto& button = node.AddComponent<Button>();
    std::vector<std::string> calls;
    // The listener goes on using its captures after removing itself, so the event must keep a
    // running callback alive. One added during a click has to wait for the next click, or the
    // first tap would log both.
    button.onClick.AddListener([&] {
        calls.push_back("first");
        button.onClick.RemoveAllListeners();
        button.onClick.AddListener([&] { calls.push_back("second"); });
    });
    Tap({300, 300});
    Tap({300, 300});
    EXPECT_THAT(calls, ElementsAre("first", "second"));
}

TEST_F(ToggleTest, PressTintsTheTargetGraphicOverTheAppsColour) {
    scene::Node& node = AddBox("button", {300, 300}, {100, 100});
    auto& button = node.AddComponent<Button>();
    auto* image = node.GetComponent<Image>();
    image->color = Color::FromRgba255(60, 200, 220);
    events->PointerDown(Screen({300, 300}));
    Frame();
    EXPECT_EQ(button.CurrentState(), Selectable::State::Pressed);
    // The tint multiplies the app's green, 0.784 * 0.78 = about 0.612, and the release must bring
    // back 0.784, not white.
    EXPECT_NEAR(image->color.g, 200.0f / 255.0f * 0.78f, 1e-4f);
    events->PointerUp(Screen({300, 300}));
    Frame();
    EXPECT_NEAR(image->color.g, 200.0f / 255.0f, 1e-4f);
}

TEST_F(ToggleTest, ACopyOfAHiddenTemplateShowsTheAppsColour) {
    scene::Node& templ = AddBox("row", {300, 300}, {100, 100});
    templ.AddComponent<Button>();
    auto* image = templ.GetComponent<Image>();
    image->color = Color::FromRgba255(60, 200, 220);
    templ.SetActive(false);  // a hidden template greys its own graphic
    Frame();
    // The source image is greyed at the moment it is copied; the copy must not take that tint for
    // its own base colour.
    scene::Node& copy = engine.GetScene().Instantiate(templ, &Root());
    copy.SetActive(true);
    Frame();
    EXPECT_EQ(copy.GetComponent<Button>()->CurrentState(), Selectable::State::Normal);
    EXPECT_NEAR(copy.GetComponent<Image>()->color.g, 200.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(copy.GetComponent<Image>()->color.a, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace platform::ui
