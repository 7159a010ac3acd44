#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/data/RegionData.h"
#include "platform/scene/Component.h"
#include "players/AgreementForm.h"

namespace core {
class UIButton;
}
namespace core {
class UIHeading;
}
namespace core {
class UITray;
}
namespace platform::ui {
class CanvasGroup;
class Label;
class Toggle;
}  // namespace platform::ui

namespace players {

class RegionSelector;

// What the agreement asks of the app: the device record it shows and fills in, the input lock,
// and the operations of its buttons.
class AgreementHost {
public:
    virtual ~AgreementHost() = default;
    virtual core::GlobalData& Global() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // OK: the app decides by IsAgree.
    virtual void HideAgreement() = 0;
    // 1 the terms of use, 2 the privacy policy.
    virtual void ShowDocument(int docType) = 0;
};

// The first-run agreement: the country or region (only before the first agreement), links to
// the terms of use and the privacy policy, one consent toggle for each, and OK. It is shown
// again without the region after the terms changed. OK is always pressable: missing consent is
// answered by the app's refusal dialog.
class Agreement : public platform::scene::Component {
public:
    using State = AgreementForm::State;
    static constexpr float ToggleMaxWidth = 300.0f;

    // Builds the screen (hidden) under `parent`.
    static Agreement& Create(platform::scene::Node& parent);

    void Init(AgreementHost& host, std::vector<core::RegionData> regions);
    void ResetLocalize();
    // With `reset` (from the entry chain) the toggles go off and the layout follows the record;
    // without (back from a document) everything stays as it was.
    void Show(std::function<void()> action, bool reset = true);
    // Drops the toggles' listeners, sounds included.
    void Hide(std::function<void()> action, bool soon = false);
    // The Back key: true when the screen is at its top (the app then asks whether to quit);
    // with the list open it closes the list and answers false.
    bool Escape();
    bool IsAgree();
    void RegionSelected(const core::RegionData* row);
    // The refusal was confirmed: the region chosen on the screen goes back to the one the record
    // had, so no later save of the record stores a choice made without agreeing.
    void Refused();

    void ShowRegionSelector();
    void HideRegionSelector();

    State status() const { return form_->status; }
    AgreementForm& Form() { return *form_; }
    RegionSelector& Regions() const { return *regionSelector_; }
    core::UIButton& OkButton() const { return *okButton_; }
    core::UIButton& RegionButton() const { return *regionButton_; }
    core::UIButton& TermsButton() const { return *termsButton_; }
    core::UIButton& PrivacyButton() const { return *privacyButton_; }
    platform::ui::Toggle& TermsAgreeToggle() const { return *termsAgreeToggle_; }
    platform::ui::Toggle& PrivacyAgreeToggle() const { return *privacyAgreeToggle_; }
    platform::ui::Label& TermsAgreeLabel() const { return *termsAgreeLabel_; }
    platform::ui::Label& PrivacyAgreeLabel() const { return *privacyAgreeLabel_; }
    core::UITray& RegionTray() const { return *regionTray_; }
    core::UITray& DocsTray() const { return *docsTray_; }
    platform::scene::Node& Toggles() const;

private:
    void ShowRegionLabel(const core::RegionData* row);

    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* regionTray_ = nullptr;
    core::UIButton* regionButton_ = nullptr;
    core::UITray* docsTray_ = nullptr;
    core::UIButton* termsButton_ = nullptr;
    core::UIButton* privacyButton_ = nullptr;
    platform::ui::CanvasGroup* toggles_ = nullptr;
    platform::ui::Toggle* termsAgreeToggle_ = nullptr;
    platform::ui::Label* termsAgreeLabel_ = nullptr;
    platform::ui::Toggle* privacyAgreeToggle_ = nullptr;
    platform::ui::Label* privacyAgreeLabel_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    RegionSelector* regionSelector_ = nullptr;
    AgreementHost* host_ = nullptr;
    std::unique_ptr<AgreementForm> form_;
    int32_t regionOnShow_ = 0;
};

}  // namespace players
