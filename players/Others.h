#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"

class UIButton;
class UIHeading;
class UITray;

namespace players {

class SettingsHost;

// The other-information menu of the settings: terms of use, privacy policy, rights notice,
// credits, usage-information consent, brushing tips and support.
class Others : public platform::scene::Component {
public:
    // The menu buttons in their order.
    enum Button { TermsButton, PrivacyButton, RightsNoticeButton, CreditsButton, InformationButton, BrushingTipsButton, SupportButton, ButtonCount };

    static Others& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    // Asks before opening the support page in the browser.
    void Support();

    UIButton& MenuButton(Button which) const { return *buttons_[which]; }
    UIButton& BackButton() const { return *backButton_; }

private:
    SettingsHost* host_ = nullptr;
    UIButton* backButton_ = nullptr;
    platform::scene::Node* menu_ = nullptr;
    UIHeading* uiHeading_ = nullptr;
    UITray* uiTray_ = nullptr;
    std::vector<UIButton*> buttons_;
};

}  // namespace players
