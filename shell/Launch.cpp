/*
 * Lays out a full-screen welcome panel and fades it in and out through two named animations on its
 * root node. Create leaves the texts empty for ResetLocalize to fill, and Init wires the button
 * and puts the panel away. Show then wakes the node, fades it in and brings in the button; Hide
 * fades it out and deactivates the node.
 */
#include "shell/Launch.h"

#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/tween/NodeProperty.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "shell/EntryFlow.h"
#include "shell/MainController.h"

using platform::Color;
using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace shell {

namespace {

constexpr float ShowDuration = 0.5f;
constexpr float HideDuration = 0.3f;
constexpr float ButtonShowDuration = 0.3f;

}  // namespace

Launch& Launch::Create(platform::scene::Node& parent) {
    UiBuilder root = UiBuilder(parent).Child("Launch");
    // The animations are played by name, so "Show" and "Hide" here must match the strings passed
    // to PlayTweenAnimations below.
    root.Anchor(Anchor::Stretch)
        .Image(core::UIStyle::ButtonColor(core::UIStyle::ColorIndexNormal))
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, ShowDuration)
        .Animation("Hide", TweenProperty::CanvasGroupAlpha, {1, 0, 0}, {0, 0, 0}, HideDuration);
    Launch& launch = root.Node().AddComponent<Launch>();
    UiBuilder card = root.Child("Card");
    card.Pos(0, 40).Size(600, 760).Image(core::UIStyle::PanelSprite).NoRaycast();
    card.Child("Picture")
        .Anchor(Anchor::Top)
        .Pos(0, -60)
        .Size(320, 320)
        .Image("App/AppIcon.png")
        .PreserveAspect()
        .NoRaycast();
    core::UIStyle::Text(card.Child("Main").Anchor(Anchor::Top).Pos(0, -420).Size(540, 80), "", 56.0f)
        .NoRaycast()
        .Keep(launch.mainLabel_);
    core::UIStyle::Text(card.Child("Sub").Anchor(Anchor::Top).Pos(0, -520).Size(540, 140), "", 34.0f)
        .NoRaycast()
        .Keep(launch.subLabel_);
    UiBuilder ok = root.Adopt(core::UIButton::Create("Ok", "", core::UIStyle::ColorIndexSub, {360, 100}));
    ok.Anchor(Anchor::Bottom).Pos(0, 150);
    launch.okButton_ = ok.Get<core::UIButton>();
    return launch;
}

void Launch::Init() {
    okButton_->AddListener([] { MainController::Instance()->Entry().HideLaunch(); });
    Hide({}, true);
}

void Launch::ResetLocalize() {
    Util::SetText(*mainLabel_.Get(), Util::GetLocalizeText("Start", "Start_01"));
    Util::SetText(*subLabel_.Get(), Util::GetLocalizeText("Start", "Start_02"));
    okButton_->SetLabel(Util::GetLocalizeText("Start", "Start_OK"));
}

void Launch::Show(std::function<void()> action) {
    // Hide leaves the node inactive, so it is woken before the animation is played on it.
    GetNode().SetActive(true);
    okButton_->Reset();
    // The lambda is mutable so that the action can be moved on to the button, which makes this
    // callback good for one run only.
    Util::PlayTweenAnimations(GetNode(), "Show", [this, action = std::move(action)]() mutable {
        okButton_->Show(std::move(action), ButtonShowDuration);
    });
}

void Launch::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(
        GetNode(), "Hide",
        [this, action = std::move(action)] {
            // Deactivating comes before the action, so an action that shows this panel again is
            // not undone.
            GetNode().SetActive(false);
            if (action) action();
        },
        soon);
}

}  // namespace shell
