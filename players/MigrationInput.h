#pragma once

#include <functional>
#include <string>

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
namespace platform::ui {
class InputField;
class Label;
}  // namespace platform::ui

namespace players {

class Migration;

// The receiving side of a transfer: the identifier (re-dashed as it is typed) and the password.
// OK opens only when both hold a code; it and cancel go back to the transfer screen.
class MigrationInput : public platform::scene::Component {
public:
    static constexpr int IdCharacterLimit = 19;
    static constexpr int PwdCharacterLimit = 6;

    static MigrationInput& Create(platform::scene::Node& parent);

    void Init(Migration& migration);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    // The identifier as sent: without its dashes.
    std::string GetCode() const;
    std::string GetPassword() const;
    void IdFieldChanged(const std::string& text);
    void PwdFieldChanged(const std::string& text);
    void OkButtonActive();

    bool idValid = false;
    bool pwdValid = false;

    platform::ui::InputField& IdField() const { return *idField_; }
    platform::ui::InputField& PwdField() const { return *pwdField_; }
    core::UIButton& OkButton() const { return *okButton_; }
    core::UIButton& CancelButton() const { return *cancelButton_; }

private:
    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* uiTray_ = nullptr;
    platform::ui::Label* idLabel_ = nullptr;
    platform::ui::InputField* idField_ = nullptr;
    platform::ui::Label* idPlaceholder_ = nullptr;
    platform::ui::Label* pwdLabel_ = nullptr;
    platform::ui::InputField* pwdField_ = nullptr;
    platform::ui::Label* pwdPlaceholder_ = nullptr;
    platform::ui::Label* cautionLabel_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    core::UIButton* cancelButton_ = nullptr;
};

}  // namespace players
