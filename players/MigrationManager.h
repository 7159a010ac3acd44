#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/GlobalData.h"
#include "players/CloudService.h"

namespace players {

// The app-wide client of the save-data transfer, used by the transfer screens, the title and the
// entry chain. It turns each call's outcome into one of a few callbacks, all on the main thread,
// and keeps the flag "this device's data has moved to another device", which is never saved.
class MigrationManager {
public:
    // What a sending device uploads: its whole encrypted save file and the current player's
    // record version.
    struct Upload {
        std::string encryptedData;
        int dataVersion = 0;
    };

    static MigrationManager& Instance();

    // The app's backend, where the upload comes from, and the record whose `migrationId` the moved
    // rule may clear. Until then every call reports a failure.
    void Init(platform::net::HttpClient& http, std::string baseUrl, std::filesystem::path sessionFile,
              std::function<Upload()> upload, core::GlobalData* globalData);

    void GenerateMigrationId(std::function<void(std::string id, std::string password)> onComplete,
                             std::function<void()> onError, std::function<void()> onMigrationCompleted);
    void Migration(std::string migrationId, std::string migrationPassword,
                   std::function<void(nlohmann::json)> onComplete, std::function<void()> onConnectionError,
                   std::function<void()> onProcessError);
    void CompleteMigration(std::string migrationId, std::string migrationPassword, std::string uploaderUid,
                           std::function<void()> onComplete, std::function<void()> onError);
    // Refreshes the flag from the account's display name; `done` (optional) runs when it settled.
    void FetchIsMigrationCompleted(std::function<void()> done = nullptr);

    bool IsMigrationCompletedToOtherDevice() const { return _isMigrationCompletedToOtherDevice; }
    bool IsSignedIn() const { return _service && _service->IsSignedIn(); }
    void SignOut();

    // A "generateMigrationId" answer: the identifier as shown (dashed) and the password; none
    // unless both are text and the identifier holds four groups of four digits.
    struct IssuedId {
        std::string shownId;
        std::string password;
    };
    static std::optional<IssuedId> ReadIssuedId(const nlohmann::json& answer);
    // "1234567812345678" -> "1234-5678-1234-5678": a dash after every four characters but the last.
    static std::string DashMigrationId(const std::string& id);
    // The text holds four dash-joined groups of four digits somewhere.
    static bool HasDashedMigrationId(const std::string& text);

    std::unique_ptr<CloudService> _service;
    bool _isMigrationCompletedToOtherDevice = false;

private:
    std::function<Upload()> upload_;
    core::GlobalData* globalData_ = nullptr;
};

}  // namespace players
