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
class Label;
}

namespace players {

class Migration;

// The sending side of a transfer: the new identifier and password, how to use them, and a
// button that copies both to the clipboard.
class MigrationOutput : public platform::scene::Component {
public:
    static MigrationOutput& Create(platform::scene::Node& parent);

    void Init(Migration& migration);
    void ResetLocalize();
    void Show(const std::string& identifier, const std::string& password, std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    // The clipboard gets both labels with their values; a dialog says so.
    void Copy();

    const std::string& Identifier() const { return identifier_; }
    const std::string& Password() const { return password_; }
    platform::ui::Label& IdCodeLabel() const { return *idCodeLabel_; }
    core::UIButton& CopyButton() const { return *copyButton_; }
    core::UIButton& OkButton() const { return *okButton_; }

private:
    Migration* migration_ = nullptr;
    core::UIHeading* uiHeading_ = nullptr;
    core::UITray* uiTray_ = nullptr;
    platform::ui::Label* idLabel_ = nullptr;
    platform::ui::Label* idCodeLabel_ = nullptr;
    platform::ui::Label* pwdLabel_ = nullptr;
    platform::ui::Label* pwdCodeLabel_ = nullptr;
    platform::ui::Label* howToLabel_ = nullptr;
    core::UIButton* copyButton_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    std::string identifier_;
    std::string password_;
};

}  // namespace players
