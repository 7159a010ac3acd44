#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}

namespace players {

class SettingsHost;

// The other-information menu of the settings: terms of use, privacy policy, rights notice,
// credits, usage-information consent, brushing tips and support.
class Others : public platform::scene::Component {
public:
    // The menu buttons in their order.
    enum Button {
        TermsButton,
        PrivacyButton,
        RightsNoticeButton,
        CreditsButton,
        InformationButton,
        BrushingTipsButton,
        SupportButton,
        ButtonCount
    };

    static Others& Create(platform::scene::Node& parent);

    void Init(SettingsHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    // Asks before opening the support page in the browser.
    void Support();

    core::UIButton& MenuButton(Button which) const { return *buttons_[which]; }
    core::UIButton& BackButton() const { return *backButton_; }

private:
    SettingsHost* host_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    platform::scene::Node* menu_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* uiTray_ = nullptr;
    std::vector<core::UIButton*> buttons_;
};

}  // namespace players
