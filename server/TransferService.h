#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "server/ServerStore.h"

namespace server {

// A callable function's refusal: an HTTP status and a status word ("INVALID_ARGUMENT").
struct CallError {
    int httpStatus = 500;
    std::string status;
    std::string message;
};

using CallResult = std::variant<nlohmann::json, CallError>;

// The three save-data transfer functions. The caller's account comes from its token; a request's
// "uid" must name that same account, so no device can upload in another's name.
//
//   generateMigrationId {uid, data, dataVersion}      -> {id: 16 digits, password: 6 digits}
//   migration {migrationId, migrationPassword, requestDataVersion}
//                                                     -> {data, uid} or null (wrong id or password)
//   completeMigration {migrationId, migrationPassword, uploaderUid}
//                                                     -> true; the uploader's account is marked moved
//
// Wrong passwords are counted per transfer (after MaxWrongPerTransfer the transfer is locked) and
// per caller within a day (after MaxWrongPerCaller the caller is refused), which makes guessing a
// six-digit password hopeless. Uploads expire after their time to live.
class TransferService {
public:
    struct Options {
        std::int64_t transferSeconds = 7 * 24 * 3600;
        int maxWrongPerTransfer = 5;
        int maxWrongPerCaller = 10;
        std::int64_t callerWindowSeconds = 24 * 3600;
        // A real save file is about 100 KB.
        size_t maxDataBytes = 2 * 1024 * 1024;
    };

    // The display name that marks an account whose data moved: long enough and unlike any id.
    static std::string MovedName(const std::string& transferId) { return "moved-to-another-device:" + transferId; }

    TransferService(std::shared_ptr<ServerStore> store, std::function<std::int64_t()> now, Options options)
        : store_(std::move(store)), now_(std::move(now)), options_(options) {}

    CallResult Call(const std::string& name, const std::string& callerUid, const nlohmann::json& data);

    // The display name the account's profile shows, which the app reads as the transfer's state:
    // the moved mark once its data arrived elsewhere; its own id while an upload waits (non-empty,
    // so the sender keeps showing its code, and equal to the id, so it is not read as moved); and
    // empty when nothing is pending, which tells the app to forget its code.
    platform::Result<std::string> ProfileName(const UserRecord& user);

private:
    CallResult GenerateMigrationId(const std::string& caller, const nlohmann::json& data);
    CallResult Migration(const std::string& caller, const nlohmann::json& data);
    CallResult CompleteMigration(const std::string& caller, const nlohmann::json& data);
    // The transfer when the id and password match and neither limit is reached; otherwise counts
    // the failure and returns none. An error only when the store fails.
    std::variant<std::optional<TransferRecord>, CallError> Unlock(const std::string& caller, const std::string& id,
                                                                  const std::string& password);

    std::shared_ptr<ServerStore> store_;
    std::function<std::int64_t()> now_;
    Options options_;
};

}  // namespace server
