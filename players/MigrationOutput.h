#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"

class UIButton;
class UIHeading;
class UITray;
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
    UIButton& CopyButton() const { return *copyButton_; }
    UIButton& OkButton() const { return *okButton_; }

private:
    Migration* migration_ = nullptr;
    UIHeading* uiHeading_ = nullptr;
    UITray* uiTray_ = nullptr;
    platform::ui::Label* idLabel_ = nullptr;
    platform::ui::Label* idCodeLabel_ = nullptr;
    platform::ui::Label* pwdLabel_ = nullptr;
    platform::ui::Label* pwdCodeLabel_ = nullptr;
    platform::ui::Label* howToLabel_ = nullptr;
    UIButton* copyButton_ = nullptr;
    UIButton* okButton_ = nullptr;
    std::string identifier_;
    std::string password_;
};

}  // namespace players
