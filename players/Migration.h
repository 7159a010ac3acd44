#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "core/data/GlobalData.h"
#include "core/ui/MessageDialog.h"
#include "platform/base/Result.h"
#include "platform/scene/Component.h"

namespace core {
class UIButton;
}
namespace core {
class UITray;
}
namespace platform::ui {
class Label;
}

namespace players {

class MigrationInput;
class MigrationOutput;

// What the transfer screen asks of the app: the device record with the limit window and the
// last code, dialogs, the loading overlay, the save data, the screens it leads back to, and the
// transfer client (MigrationManager in the app).
class MigrationHost {
public:
    virtual ~MigrationHost() = default;
    virtual core::GlobalData& Global() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void ShowMessageDialog(core::MessageDialog::Message message) = 0;
    virtual void ShowLoading(const std::string& text, std::function<void()> action) = 0;
    virtual void HideLoading(std::function<void()> action) = 0;
    // Back from the menu to the title's entry buttons.
    virtual void HideMigration() = 0;
    virtual void ShowTitle() = 0;
    virtual void MoveToSupport() = 0;
    // Any of the player slots holds a player.
    virtual bool HasAnyPlayer() = 0;
    virtual void Save() = 0;
    // Replaces the local save data by the imported text; nothing local changes when it fails.
    virtual platform::Status MigrateSaveData(std::string_view encryptedData) = 0;
    // Reloads everything from the imported data and shows the title.
    virtual void MigrationToTitle() = 0;

    virtual void GenerateMigrationId(std::function<void(std::string id, std::string password)> onComplete,
                                     std::function<void()> onError, std::function<void()> onMigrationCompleted) = 0;
    virtual void Migration(std::string id, std::string password, std::function<void(nlohmann::json)> onComplete,
                           std::function<void()> onConnectionError, std::function<void()> onProcessError) = 0;
    virtual void CompleteMigration(std::string id, std::string password, std::string uploaderUid,
                                   std::function<void()> onComplete, std::function<void()> onError) = 0;
};

// The data transfer screen from the title: a menu to receive data (enter a code) or to send it
// (make a code), the last code made on this device, and back. Attempts are limited per device
// within 24 hours; every outcome ends in a dialog or the code panel with input back on.
class Migration : public platform::scene::Component {
public:
    enum class State { MAIN = 0, INPUT = 1, OUTPUT = 2 };
    // The pause between a menu press and what it opens.
    static constexpr float PressDelay = 0.2f;

    static Migration& Create(platform::scene::Node& parent);

    void Init(MigrationHost& host);
    void ResetLocalize();
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);
    void Escape();
    void ShowMenu(std::function<void()> action);
    void ShowInputMigration();
    void HideInputMigration();
    void ConfirmOutputMigration();
    void ShowOutputMigration();
    void HideOutputMigration();
    void CheckInputCode();
    void InputError();
    void InputToTitle();
    void BackToTitle();
    void RecordMigrationCount();
    // Shows the limit dialog (support, or `backToTitle`) and answers true when the next
    // attempt must be refused.
    bool IsOverMigrationLimit(std::function<void()> backToTitle);

    State status = State::MAIN;

    MigrationHost& Host() const { return *host_; }
    MigrationInput& Input() const { return *migrationInput_; }
    MigrationOutput& Output() const { return *migrationOutput_; }
    core::UIButton& InputButton() const { return *inputButton_; }
    core::UIButton& OutputButton() const { return *outputButton_; }
    core::UIButton& BackButton() const { return *backButton_; }
    core::UITray& IdTray() const { return *idTray_; }
    platform::ui::Label& IdLabel() const { return *idLabel_; }

private:
    void Dialog(std::string_view label, int buttonMode, std::function<void()> ok = {}, std::string_view thumb = {},
                std::function<void()> cancel = {}, std::string_view okLabel = {}, std::string_view cancelLabel = {});
    void ImportDownloaded(const nlohmann::json& response);

    platform::scene::Node* menu_ = nullptr;
    core::UITray* menuTray_ = nullptr;
    core::UITray* idTray_ = nullptr;
    platform::ui::Label* idLabel_ = nullptr;
    core::UIButton* inputButton_ = nullptr;
    core::UIButton* outputButton_ = nullptr;
    core::UIButton* backButton_ = nullptr;
    MigrationInput* migrationInput_ = nullptr;
    MigrationOutput* migrationOutput_ = nullptr;
    MigrationHost* host_ = nullptr;
};

}  // namespace players
