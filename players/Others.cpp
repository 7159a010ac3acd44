/*
 * Builds a column of menu buttons and forwards each click to the SettingsHost, which opens the
 * matching screen. The Button enum ties everything together: Create fills `buttons_` in its order,
 * Init attaches the actions by its names, and ResetLocalize pairs each button with the label key
 * at the same index. Init has to run before a button can be used, since the listeners work through
 * the host it stores.
 */
#include "players/Others.h"

#include <array>

#include "core/services/AnalyticsEventManager.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "core/ui/UIHeading.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UITray.h"
#include "core/ui/UtilScreen.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "players/DocumentChoice.h"
#include "players/SettingsHost.h"
#include "players/SettingsKit.h"

using platform::tween::TweenProperty;
using platform::ui::Anchor;
using platform::ui::UiBuilder;

namespace players {

namespace {

constexpr float ShowDuration = core::UIStyle::ShowDuration;
constexpr float ButtonStep = 108.0f;
// Listed in the order of the Button enum, and used twice: as node names in Create and as text keys
// in ResetLocalize. A new button needs its entry at the same position; with too few entries the
// array would end in null pointers.
constexpr std::array<const char*, Others::ButtonCount> Labels{
    "Terms",           "Other_Policy", "Terms_01", "Other_Credit", "Other_RegardingUseInformation",
    "Other_BrushTips", "Other_Support"};

}  // namespace

Others& Others::Create(platform::scene::Node& parent) {
    UiBuilder parentBuilder(parent);
    UiBuilder root = SettingsKit::Panel(parentBuilder, "Others");
    Others& others = root.Node().AddComponent<Others>();
    UiBuilder menu = root.Child("Menu");
    // The menu has a fade of its own beside the root panel's, and Show hangs the later stages on
    // this one.
    menu.Anchor(Anchor::Stretch)
        .Size(0, 0)
        .CanvasGroup()
        .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.2f);
    others.menu_ = &menu.Node();
    others.uiHeading_ = menu.Adopt(core::UIHeading::Create("Heading", "")).Get<core::UIHeading>();
    // The tray grows with the number of buttons: 108 * 7 + 50 gives a height of 806.
    others.uiTray_ = &SettingsKit::Tray(menu, "Tray", {640, ButtonStep * static_cast<float>(ButtonCount) + 50});
    others.uiTray_->GetNode().Rect().anchoredPosition = {0, 60};
    UiBuilder content = SettingsKit::TrayContent(*others.uiTray_);
    for (int i = 0; i < ButtonCount; ++i) {
        core::UIButton& button =
            SettingsKit::TextButton(content, Labels[static_cast<size_t>(i)],
                                    i == SupportButton ? core::UIStyle::ColorIndexSub : core::UIStyle::ColorIndexNormal,
                                    {540, 90}, 36.0f);
        // Centres the column on the fourth button: index 0 lands at 108 * 3 - 4 = 320, index 3 at
        // -4 and index 6 at -328. The 3 is half of seven buttons less one, so it has to change
        // with ButtonCount.
        button.GetNode().Rect().anchoredPosition = {0, ButtonStep * (3.0f - static_cast<float>(i)) - 4};
        others.buttons_.push_back(&button);
    }
    others.backButton_ = &SettingsKit::BackButton(menu, {90, 90});
    return others;
}

void Others::Init(SettingsHost& host) {
    host_ = &host;
    uiTray_->SetLabelActive(false);
    backButton_->AddListener([this] { host_->HideOthers(); });
    buttons_[TermsButton]->AddListener([this] { host_->ShowDocument(DocumentChoice::DocTypeTerms); });
    buttons_[PrivacyButton]->AddListener([this] { host_->ShowDocument(DocumentChoice::DocTypePrivacy); });
    buttons_[RightsNoticeButton]->AddListener([this] { host_->ShowDocument(DocumentChoice::DocTypeRightsNotice); });
    buttons_[CreditsButton]->AddListener([this] { host_->ShowCredits(); });
    buttons_[InformationButton]->AddListener([this] { host_->ShowInformationSetting(); });
    buttons_[BrushingTipsButton]->AddListener([this] { host_->ShowBrushingTips(); });
    buttons_[SupportButton]->AddListener([this] { Support(); });
    // Starts hidden, with `soon` set and no action to run.
    Hide({}, true);
}

void Others::ResetLocalize() {
    uiHeading_->SetLabel(Util::GetLocalizeText("Other", "Other_Title"));
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->SetLabel(Util::GetLocalizeText("Other", Labels[i]));
}

// Root and menu fade in side by side; when the menu's animation is done, heading and tray appear,
// and the tray's action brings in the back button, which carries the caller's `action`.
void Others::Show(std::function<void()> action) {
    core::AnalyticsEventManager::SetScreenName("Others");
    uiHeading_->Reset();
    backButton_->Reset();
    uiTray_->Reset();
    Util::PlayTweenAnimations(GetNode(), "Show");
    Util::PlayTweenAnimations(*menu_, "Show", [this, action = std::move(action)]() mutable {
        uiHeading_->Show({}, ShowDuration);
        uiTray_->Show([this,
                       action = std::move(action)]() mutable { backButton_->Show(std::move(action), ShowDuration); },
                      ShowDuration);
    });
}

// Plays the root's animation only. The menu was given no "Hide" and simply goes with its parent.
void Others::Hide(std::function<void()> action, bool soon) {
    Util::PlayTweenAnimations(GetNode(), "Hide", std::move(action), soon);
}

void Others::Support() {
    // Only the OK action leads to the support page; cancelling has no action set here.
    host_->ShowMessageDialog({.str = Util::GetLocalizeText("Other", "Other_Support_Message"),
                              .okAction = [this] { host_->MoveToSupport(); },
                              .buttonMode = core::MessageDialog::ButtonModeOkCancel});
}

}  // namespace players
