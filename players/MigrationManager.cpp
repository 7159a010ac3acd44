/*
 * Turns transfer requests into CloudService calls and sorts each answer into one of the callbacks
 * the caller passed. Init has to come first, since it creates the service; without one, the
 * requests report an error at once. A flag shared by the methods remembers whether this user's
 * data has already moved to another device. The profile lookup updates it, GenerateMigrationId
 * consults it before uploading, CompleteMigration refreshes it and SignOut clears it.
 */
#include "players/MigrationManager.h"

#include <regex>

#include "core/data/PlayerData.h"
#include "platform/base/Log.h"

namespace players {

MigrationManager& MigrationManager::Instance() {
    static MigrationManager instance;
    return instance;
}

// The global data is not owned and may be null, in which case the lookup skips clearing the stored
// identifier. An empty upload function is tolerated too and leads to a default Upload.
void MigrationManager::Init(platform::net::HttpClient& http, std::string baseUrl, std::filesystem::path sessionFile,
                            std::function<Upload()> upload, core::GlobalData* globalData) {
    _service = std::make_unique<CloudService>(http, std::move(baseUrl), std::move(sessionFile));
    upload_ = std::move(upload);
    globalData_ = globalData;
}

std::string MigrationManager::DashMigrationId(const std::string& id) {
    std::string dashed;
    for (size_t i = 0; i < id.size(); ++i) {
        // The dash goes in front of a character, never after one, so nothing trails: "1234" stays
        // as it is and "12345" becomes "1234-5". Dashes already in the input would be counted as
        // characters, so callers pass plain text.
        if (i > 0 && i % 4 == 0) dashed += '-';
        dashed += id[i];
    }
    return dashed;
}

bool MigrationManager::HasDashedMigrationId(const std::string& text) {
    static const std::regex pattern(R"((\d{4})-(\d{4})-(\d{4})-(\d{4}))");
    return std::regex_search(text, pattern);
}

std::optional<MigrationManager::IssuedId> MigrationManager::ReadIssuedId(const nlohmann::json& answer) {
    std::optional<std::string> id = CloudService::TextMember(answer, "id");
    std::optional<std::string> password = CloudService::TextMember(answer, "password");
    if (!id || !password) return std::nullopt;
    std::string shown = DashMigrationId(*id);
    // An identifier too short for four groups is refused here: "123456781234" gives
    // "1234-5678-1234", which does not match.
    if (!HasDashedMigrationId(shown)) return std::nullopt;
    return IssuedId{std::move(shown), std::move(*password)};
}

// Calls done on failure as well, so a caller's chain does not stall. After a failed lookup, or one
// without a user, the flag keeps its previous value.
void MigrationManager::FetchIsMigrationCompleted(std::function<void()> done) {
    if (!_service) {
        if (done) done();
        return;
    }
    _service->FetchUserProfileAsync([this, done](platform::Result<std::optional<CloudUser>> user) {
        if (!user) {
            platform::Log::Warning("transfer: " + user.error());
        } else if (const auto& found = user.value()) {
            // An empty display name clears the flag and the stored identifier. A name of 15 bytes
            // or more that differs from the uid sets the flag; other names leave it as it was.
            if (found->displayName.empty()) {
                if (globalData_) globalData_->migrationId.clear();
                _isMigrationCompletedToOtherDevice = false;
            } else if (found->displayName.size() >= 15 && found->displayName != found->uid) {
                _isMigrationCompletedToOtherDevice = true;
            }
        }
        if (done) done();
    });
}

void MigrationManager::GenerateMigrationId(std::function<void(std::string, std::string)> onComplete,
                                           std::function<void()> onError, std::function<void()> onMigrationCompleted) {
    if (!_service) return onError();
    FetchIsMigrationCompleted([this, onComplete, onError, onMigrationCompleted] {
        if (_isMigrationCompletedToOtherDevice) return onMigrationCompleted();
        // The upload is built only after the lookup, so it holds the data as it is when sent, and
        // no work is done for a user who has already moved.
        Upload upload = upload_ ? upload_() : Upload{};
        _service->GenerateMigrationIdAsync(std::move(upload.encryptedData), upload.dataVersion,
                                           [onComplete, onError](platform::Result<nlohmann::json> result) {
                                               std::optional<IssuedId> issued = result ? ReadIssuedId(result.value())
                                                                                       : std::nullopt;
                                               // A failed request and an answer without a usable
                                               // identifier and password end in the same error
                                               // callback.
                                               if (!issued) return onError();
                                               onComplete(issued->shownId, issued->password);
                                           });
    });
}

void MigrationManager::Migration(std::string migrationId, std::string migrationPassword,
                                 std::function<void(nlohmann::json)> onComplete,
                                 std::function<void()> onConnectionError, std::function<void()> onProcessError) {
    if (!_service) return onConnectionError();
    _service->MigrationAsync(std::move(migrationId), std::move(migrationPassword), core::PlayerData{}.version,
                             [onComplete, onConnectionError, onProcessError](platform::Result<nlohmann::json> result) {
                                 // A failed result or a JSON string counts as a connection error
                                 // and an object as the downloaded data. Anything else, such as
                                 // null or a number, is a process error.
                                 if (!result || result.value().is_string()) return onConnectionError();
                                 if (result.value().is_object()) return onComplete(result.value());
                                 onProcessError();
                             });
}

void MigrationManager::CompleteMigration(std::string migrationId, std::string migrationPassword,
                                         std::string uploaderUid, std::function<void()> onComplete,
                                         std::function<void()> onError) {
    if (!_service) return onError();
    _service->CompleteMigrationAsync(std::move(migrationId), std::move(migrationPassword), std::move(uploaderUid),
                                     [this, onComplete, onError](platform::Result<nlohmann::json> result) {
                                         // Only the JSON value true confirms completion; any other
                                         // answer is an error.
                                         if (!result || result.value() != true) return onError();
                                         // onComplete waits for the refreshed flag, but still runs
                                         // when that lookup fails, because the transfer itself is
                                         // already confirmed.
                                         FetchIsMigrationCompleted(onComplete);
                                     });
}

void MigrationManager::SignOut() {
    if (!IsSignedIn()) return;
    _service->SignOut([] {});
    // The flag describes the user who was signed in, so it must not carry over to the next one.
    _isMigrationCompletedToOtherDevice = false;
}

}  // namespace players
