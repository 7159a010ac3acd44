/*
 * Routes a named call to one of three handlers that pass a save from one account to another
 * through the store. An upload is kept under a random id with a salted password hash. Fetching and
 * completing both go through Unlock, which lets the store judge and count the guess; only
 * completing then takes the transfer away and marks the uploader's display name. ProfileName later
 * turns that name, or a waiting upload, into what the profile shows.
 */
#include "server/TransferService.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/base/JsonInteger.h"
#include "platform/base/Log.h"
#include "server/Secrets.h"

namespace server {
namespace {

using nlohmann::json;

CallError Invalid(const std::string& message) { return {400, "INVALID_ARGUMENT", message}; }
CallError Denied(const std::string& message) { return {403, "PERMISSION_DENIED", message}; }
// The store's own error text goes to the log only; the caller gets a fixed message.
CallError StoreFailed(const std::string& error) {
    platform::Log::Error("server: " + error);
    return {503, "UNAVAILABLE", "storage unavailable"};
}

// Null stands for both a missing member and one that is not text, so callers need a single check.
// The pointer leads into `data` and is valid only as long as that object is.
const std::string* TextField(const json& data, const char* name) {
    const auto found = data.find(name);
    return found != data.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

// The lambda takes unsigned char because std::isdigit is undefined for negative char values.
bool IsDigits(const std::string& text, size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The save file's own text: Base64 with an optional line feed at the end.
bool IsSaveText(const std::string& text) {
    // Only one line feed is dropped: "QUJD\n" is checked as four characters, while "\n" alone
    // leaves nothing and is refused.
    const size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
    return end > 0 && std::all_of(text.begin(), text.begin() + end,
                                  [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/' || c == '='; });
}

}  // namespace

CallResult TransferService::Call(const std::string& name, const std::string& caller, const json& data) {
    // The handlers look members up by name straight away, so this check has to come before all of
    // them.
    if (!data.is_object()) return Invalid("data must be an object");
    if (name == "generateMigrationId") return GenerateMigrationId(caller, data);
    if (name == "migration") return Migration(caller, data);
    if (name == "completeMigration") return CompleteMigration(caller, data);
    return CallError{404, "NOT_FOUND", "no such function"};
}

CallResult TransferService::GenerateMigrationId(const std::string& caller, const json& data) {
    const std::string* uid = TextField(data, "uid");
    const std::string* save = TextField(data, "data");
    const auto version = data.find("dataVersion");
    // The range given here is what makes the later cast to int lossless.
    const auto dataVersion = version == data.end() ? std::nullopt
                                                   : platform::JsonInteger(*version, INT32_MIN, INT32_MAX);
    if (!uid || !save || !dataVersion) return Invalid("uid, data and dataVersion are required");
    if (!Secrets::Equal(*uid, caller)) return Denied("uid does not match the signed-in account");
    // The size is tested first, so an oversized text is never scanned.
    if (save->size() > options_.maxDataBytes || !IsSaveText(*save)) return Invalid("data is not a save file");

    // The plain password lives only in this call and its reply; the record gets the hash made from
    // it and the salt.
    const std::string password = Secrets::RandomDigits(6);
    TransferRecord transfer{"",
                            caller,
                            "",
                            Secrets::RandomToken(),
                            *save,
                            static_cast<int>(*dataVersion),
                            now_() + options_.transferSeconds,
                            0};
    transfer.passwordHash = Secrets::HashPassword(password, transfer.salt);
    // Sixteen digits leave collisions to chance; a taken id is drawn again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The password hash does not depend on the id, so a new attempt changes only the id. A
        // store error ends the loop at once; only a refused id leads to another draw.
        transfer.id = Secrets::RandomDigits(16);
        auto stored = store_->PutTransfer(transfer, now_());
        if (!stored) return StoreFailed(stored.error());
        if (stored.value()) {
            // A new upload means the account has not moved (any earlier mark is history); while
            // it waits, the profile names the account by its own id (ProfileName).
            if (auto status = store_->SetDisplayName(caller, ""); !status) return StoreFailed(status.error());
            return json{{"id", transfer.id}, {"password", password}};
        }
    }
    // Reached only when eight ids in a row were refused.
    return CallError{503, "UNAVAILABLE", "no free transfer id"};
}

std::variant<std::optional<TransferRecord>, CallError> TransferService::Unlock(const std::string& caller,
                                                                               const std::string& id,
                                                                               const std::string& password) {
    // One clock reading serves the lookup, the guess and the window start, so an upload cannot
    // expire between these steps by the clock.
    const std::int64_t now = now_();
    // The slow hash is worked out before the guess's transaction, which then only compares.
    auto found = store_->GetTransfer(id, now);
    if (!found) return StoreFailed(found.error());
    // For an unknown id the hash stays empty and the comparison below fails, but GuessTransfer is
    // still called, so such a guess passes through the store's limits like any other.
    std::string salt, hash;
    if (found.value()) {
        salt = found.value()->salt;
        hash = Secrets::HashPassword(password, salt);
    }
    // With the default options the window starts 86400 seconds before now, and the limits are 5
    // wrong guesses per transfer and 10 per caller.
    const GuessLimits limits{options_.maxWrongPerTransfer, options_.maxWrongPerCaller,
                             now - options_.callerWindowSeconds};
    auto guessed = store_->GuessTransfer(id, caller, now, limits, [&](const TransferRecord& transfer) {
        // The record seen inside the guess may differ from the one read above. Another salt means
        // the hash was worked out for a different upload, so it must not count as a match.
        return !hash.empty() && transfer.salt == salt && Secrets::Equal(hash, transfer.passwordHash);
    });
    if (!guessed) return StoreFailed(guessed.error());
    // The test is for equality, so a count beyond the limit logs nothing.
    if (!guessed.value().transfer && guessed.value().callerFailures == options_.maxWrongPerCaller)
        platform::Log::Warning("server: an account is at its daily limit of wrong transfer codes");
    // Moved out because the record carries the whole save text.
    return std::move(guessed.value().transfer);
}

platform::Result<std::string> TransferService::ProfileName(const UserRecord& user) {
    // A stored name wins without a look at the transfers. Otherwise TRY hands a store error
    // straight back to the caller.
    if (!user.displayName.empty()) return user.displayName;
    return TRY(store_->HasLiveTransfer(user.uid, now_())) ? user.uid : std::string();
}

CallResult TransferService::Migration(const std::string& caller, const json& data) {
    const std::string* id = TextField(data, "migrationId");
    const std::string* password = TextField(data, "migrationPassword");
    if (!id || !password) return Invalid("migrationId and migrationPassword are required");
    // Input that cannot be a valid code gets the same null as a wrong one, before any hashing or
    // store access, so it is not counted as a guess.
    if (!IsDigits(*id, 16) || password->size() > 64) return json(nullptr);
    auto unlocked = Unlock(caller, *id, *password);
    if (auto* error = std::get_if<CallError>(&unlocked)) return *error;
    const auto& transfer = std::get<std::optional<TransferRecord>>(unlocked);
    if (!transfer) return json(nullptr);
    return json{{"data", transfer->data}, {"uid", transfer->uploaderUid}};
}

CallResult TransferService::CompleteMigration(const std::string& caller, const json& data) {
    const std::string* id = TextField(data, "migrationId");
    const std::string* password = TextField(data, "migrationPassword");
    const std::string* uploader = TextField(data, "uploaderUid");
    if (!id || !password || !uploader) return Invalid("migrationId, migrationPassword and uploaderUid are required");
    // The same early test as in Migration, but here a wrong code is a refusal instead of null.
    if (!IsDigits(*id, 16) || password->size() > 64) return Denied("wrong transfer");
    auto unlocked = Unlock(caller, *id, *password);
    if (auto* error = std::get_if<CallError>(&unlocked)) return *error;
    const auto& transfer = std::get<std::optional<TransferRecord>>(unlocked);
    if (!transfer) return Denied("wrong transfer");
    // Both account checks come after the unlock, so a caller without the right code learns nothing
    // about the uploader.
    if (!Secrets::Equal(*uploader, transfer->uploaderUid))
        return Denied("uploaderUid is not the uploader of this transfer");
    if (Secrets::Equal(caller, transfer->uploaderUid)) return Denied("a device cannot receive its own transfer");
    // Two completions may both pass Unlock. The one for which the store reports false stops here,
    // so the moved mark is written only after a successful take.
    auto taken = store_->TakeTransfer(*id, transfer->uploaderUid);
    if (!taken) return StoreFailed(taken.error());
    if (!taken.value()) return CallError{404, "NOT_FOUND", "the transfer was already completed"};
    if (auto status = store_->SetDisplayName(transfer->uploaderUid, MovedName(*id)); !status)
        return StoreFailed(status.error());
    return json(true);
}

}  // namespace server
