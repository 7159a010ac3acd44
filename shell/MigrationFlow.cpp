// The data transfer from the title and its client.
#include "shell/MigrationFlow.h"

#include <utility>

#include "core/services/SoundManager.h"
#include "platform/device/Paths.h"
#include "players/MigrationManager.h"
#include "shell/EntryFlow.h"
#include "shell/Home.h"
#include "shell/MainController.h"
#include "shell/PlayersFlow.h"

namespace shell {

using State = MainController::State;

// This is the controller's own data and not a copy, so what the transfer screen changes is seen by
// the rest of the app at once.
core::GlobalData& MigrationFlow::Global() { return c_.globalData; }

void MigrationFlow::SetEnabled(bool enabled) { c_.SetEnabled(enabled); }

void MigrationFlow::ShowMessageDialog(core::MessageDialog::Message message) {
    c_.ShowMessageDialog(std::move(message));
}

void MigrationFlow::ShowLoading(const std::string& text, std::function<void()> action) {
    c_.ShowLoading(text, std::move(action));
}

void MigrationFlow::HideLoading(std::function<void()> action) { c_.HideLoading(std::move(action)); }

void MigrationFlow::ShowTitle() { c_.Entry().ShowTitle(); }

void MigrationFlow::MoveToSupport() { c_.Entry().MoveToSupport(); }

// A slot is taken when its record has an index of 0 or more; a negative index marks an empty one.
// The search stops at the first taken slot.
bool MigrationFlow::HasAnyPlayer() {
    for (int slot = 0; slot < MainController::PlayerNum; ++slot)
        if (c_.GetPlayerData(slot).index >= 0) return true;
    return false;
}

void MigrationFlow::Save() { c_.Save(); }

// The data passes through still encrypted. The status comes back unchanged, so the caller has to
// look at it before going on.
platform::Status MigrationFlow::MigrateSaveData(std::string_view encryptedData) {
    return c_.Players().MigrateSaveData(encryptedData);
}

void MigrationFlow::MigrationToTitle() { c_.Players().MigrationToTitle(); }

// The callbacks are moved on to the manager, so this class keeps nothing of a request and cannot
// cancel one.
void MigrationFlow::GenerateMigrationId(std::function<void(std::string, std::string)> onComplete,
                                        std::function<void()> onError, std::function<void()> onMigrationCompleted) {
    players::MigrationManager::Instance().GenerateMigrationId(std::move(onComplete), std::move(onError),
                                                              std::move(onMigrationCompleted));
}

// A connection failure and a processing failure have separate callbacks, so the screen can answer
// them differently.
void MigrationFlow::Migration(std::string id, std::string password, std::function<void(nlohmann::json)> onComplete,
                              std::function<void()> onConnectionError, std::function<void()> onProcessError) {
    players::MigrationManager::Instance().Migration(std::move(id), std::move(password), std::move(onComplete),
                                                    std::move(onConnectionError), std::move(onProcessError));
}

// This request is separate from Migration(): nothing here chains the two, so the caller decides
// when the transfer is complete.
void MigrationFlow::CompleteMigration(std::string id, std::string password, std::string uploaderUid,
                                      std::function<void()> onComplete, std::function<void()> onError) {
    players::MigrationManager::Instance().CompleteMigration(std::move(id), std::move(password), std::move(uploaderUid),
                                                            std::move(onComplete), std::move(onError));
}

// The transfer client talks to the app's backend and uploads the save file as stored.
void MigrationFlow::InitMigrationService() {
    // Without a backend (no url) every transfer call fails as it would offline.
    const MainController::Services& services = c_.services();
    if (services.http == nullptr) return;
    // The manager is a singleton that receives a callback holding this flow and a pointer to
    // globalData, so both must live as long as it may use them. The callback reads the save data
    // and the version when it is called, not at Init(), so an upload carries the state of that
    // moment.
    players::MigrationManager::Instance().Init(
        *services.http, services.backendUrl, platform::device::Paths::PrivateDir() / "cloud_session.json",
        [this] {
            return players::MigrationManager::Upload{c_.saveData.GetEncryptedData(), c_.currentPlayerData.version};
        },
        &c_.globalData);
}

void MigrationFlow::FetchIsMigrationCompleted() { players::MigrationManager::Instance().FetchIsMigrationCompleted(); }

// Input stays off until the transfer screen has finished showing.
void MigrationFlow::ShowMigration() {
    SetEnabled(false);
    c_.status = State::MIGRATION;
    c_.migration->Show([this] { SetEnabled(true); });
}

// Status returns to TITLE before the hide; the title's enter step follows from the callback, and
// input comes on last.
void MigrationFlow::HideMigration() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    c_.status = State::TITLE;
    c_.migration->Hide([this] { c_.home->ShowEnter([this] { SetEnabled(true); }); });
}

}  // namespace shell
