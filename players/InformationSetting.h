#pragma once

#include <functional>

#include "core/data/GlobalData.h"
#include "platform/scene/Component.h"
#include "players/UsageConsent.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITextarea;
}

namespace players {

// What the consent screen asks of the app: the stored answer it starts from and the answer step.
class InformationSettingHost {
public:
    virtual ~InformationSettingHost() = default;
    virtual const core::GlobalData& Global() = 0;
    // Either button: the app stores IsAgree and goes on.
    virtual void HideInformationSetting() = 0;
};

// The question whether the app may collect usage information: a long explanation and the agree
// and disagree buttons. On the first run neither answer shows as chosen; opened from the menu
// the stored answer is highlighted and stays the answer unless the other button is pressed.
class InformationSetting : public platform::scene::Component {
public:
    // The text area fills the canvas but this much.
    static constexpr float TextareaMargin = 240.0f;

    static InformationSetting& Create(platform::scene::Node& parent);

    void Init(InformationSettingHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action, bool isFirstInformationSetting = false);
    void Hide(std::function<void()> action, bool soon = false);
    void Agree();
    void Disagree();
    bool IsAgree() const { return consent_.IsAgree(); }
    // The answer on the screen, for the app's answer step.
    const UsageConsent& Consent() const { return consent_; }

    core::UIButton& AgreeButton() const { return *agreeButton_; }
    core::UIButton& DisagreeButton() const { return *disagreeButton_; }
    core::UITextarea& Textarea() const { return *uiTextarea_; }

private:
    static void SetButtonColor(core::UIButton& button, bool selected);

    core::UIHeading* uiHeading_ = nullptr;
    core::UITextarea* uiTextarea_ = nullptr;
    core::UIButton* agreeButton_ = nullptr;
    core::UIButton* disagreeButton_ = nullptr;
    InformationSettingHost* host_ = nullptr;
    UsageConsent consent_;
};

}  // namespace players
