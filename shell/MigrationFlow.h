#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "players/Migration.h"

namespace shell {

class MainController;

// The data transfer from the title: the transfer screen, its client pointed at the backend and
// this app's save store, and the reload after an import.
class MigrationFlow final : public players::MigrationHost {
public:
    explicit MigrationFlow(MainController& controller) : c_(controller) {}
    MigrationFlow(const MigrationFlow&) = delete;
    MigrationFlow& operator=(const MigrationFlow&) = delete;

    core::GlobalData& Global() override;
    void SetEnabled(bool enabled) override;
    void ShowMessageDialog(core::MessageDialog::Message message) override;
    void ShowLoading(const std::string& text, std::function<void()> action) override;
    void HideLoading(std::function<void()> action) override;
    void HideMigration() override;
    void ShowTitle() override;
    void MoveToSupport() override;
    bool HasAnyPlayer() override;
    void Save() override;
    platform::Status MigrateSaveData(std::string_view encryptedData) override;
    void MigrationToTitle() override;
    void GenerateMigrationId(std::function<void(std::string, std::string)> onComplete, std::function<void()> onError,
                             std::function<void()> onMigrationCompleted) override;
    void Migration(std::string id, std::string password, std::function<void(nlohmann::json)> onComplete,
                   std::function<void()> onConnectionError, std::function<void()> onProcessError) override;
    void CompleteMigration(std::string id, std::string password, std::string uploaderUid,
                           std::function<void()> onComplete, std::function<void()> onError) override;

    // Points the transfer client at the backend and this app's save store.
    void InitMigrationService();
    void FetchIsMigrationCompleted();
    void ShowMigration();

private:
    MainController& c_;
};

}  // namespace shell
