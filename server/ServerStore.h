#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace server {

// One analytics record as the app reports it: an event with its parameters, a screen view, or a
// user property. The client id is drawn afresh at every start of the app, so reports group by
// run without naming a device. `paramsJson` is the validated parameter object, stored as sent.
struct AnalyticsEvent {
    std::string clientId;
    std::string type;
    std::string name;
    std::string paramsJson;
    std::int64_t clientTimeMs = 0;
};

// An anonymous account. The display name is empty until the account's data has moved to
// another device, when it names the transfer.
struct UserRecord {
    std::string uid;
    std::string displayName;
};

enum class TokenKind { ID = 1, REFRESH = 2 };

// An uploaded save file waiting for its receiving device. Only the password's salted hash is kept.
struct TransferRecord {
    std::string id;
    std::string uploaderUid;
    std::string passwordHash;
    std::string salt;
    std::string data;
    int dataVersion = 0;
    std::int64_t expiresAt = 0;
    int wrongAttempts = 0;
};

struct GuessLimits {
    int maxWrongPerTransfer = 0;
    int maxWrongPerCaller = 0;
    std::int64_t callerSince = 0;
};

// The transfer when the guess was right; and the caller's failures in its window after it.
struct GuessOutcome {
    std::optional<TransferRecord> transfer;
    int callerFailures = 0;
};

// Everything the backend keeps. The service talks only to this interface, so a deployment can
// swap the embedded SQLite file for a shared database without touching the request handling.
// Implementations are safe to call from the server's worker threads at once.
class ServerStore {
public:
    virtual ~ServerStore() = default;

    // A support-site document by its file name ("version.json"); none when it was never put.
    virtual platform::Result<std::optional<std::string>> GetDocument(std::string_view name) = 0;
    virtual platform::Status PutDocument(std::string_view name, std::string_view body) = 0;

    // All or nothing: either every event of the batch is stored or none is.
    virtual platform::Status AppendEvents(const std::vector<AnalyticsEvent>& events) = 0;
    virtual platform::Result<std::int64_t> CountEvents() = 0;

    // Accounts, and their tokens stored as SHA-256 hashes only. Deleting an account deletes its
    // tokens and its pending transfer.
    virtual platform::Status CreateUser(std::string_view uid, std::int64_t now) = 0;
    virtual platform::Result<std::optional<UserRecord>> GetUser(std::string_view uid) = 0;
    virtual platform::Status SetDisplayName(std::string_view uid, std::string_view name) = 0;
    virtual platform::Status DeleteUser(std::string_view uid) = 0;
    virtual platform::Status PutToken(std::string_view tokenHash, std::string_view uid, TokenKind kind,
                                      std::int64_t expiresAt) = 0;
    // The account of a token that has not expired; none otherwise.
    virtual platform::Result<std::optional<std::string>> FindTokenUser(std::string_view tokenHash, TokenKind kind,
                                                                       std::int64_t now) = 0;
    virtual platform::Status DeleteToken(std::string_view tokenHash) = 0;

    // Transfers. Putting one drops the uploader's earlier transfer and every expired one; false
    // when a live transfer already has the id.
    virtual platform::Result<bool> PutTransfer(const TransferRecord& transfer, std::int64_t now) = 0;
    virtual platform::Result<std::optional<TransferRecord>> GetTransfer(std::string_view id, std::int64_t now) = 0;
    // Whether the account has an upload waiting for its receiving device.
    virtual platform::Result<bool> HasLiveTransfer(std::string_view uploaderUid, std::int64_t now) = 0;
    // Removes the transfer when it belongs to that uploader; true for exactly one caller.
    virtual platform::Result<bool> TakeTransfer(std::string_view id, std::string_view uploaderUid) = 0;
    // One password guess, checked and counted in one transaction, so guesses sent at once are
    // held to the limits as if sent one by one. A caller with `maxWrongPerCaller` failures since
    // `callerSince` is refused unchecked; otherwise, for a live transfer with fewer than
    // `maxWrongPerTransfer` wrong passwords, `matches` decides. A refused or wrong guess counts
    // one failure against the caller (short of its limit) and, when the transfer was checked,
    // one wrong password against the transfer.
    virtual platform::Result<GuessOutcome> GuessTransfer(std::string_view id, std::string_view caller, std::int64_t now,
                                                         const GuessLimits& limits,
                                                         const std::function<bool(const TransferRecord&)>& matches) = 0;

    // Drops what can never be used again: tokens and transfers expired at `now`, failures at or
    // before `failuresBefore`, and accounts made before `usersBefore` that hold neither a live
    // token nor a transfer. Returns how many rows went.
    virtual platform::Result<std::int64_t> Prune(std::int64_t now, std::int64_t usersBefore,
                                                 std::int64_t failuresBefore) = 0;
};

// Opens the store a `--db` value names: "postgresql://..." (or "postgres://...") for a shared
// PostgreSQL database, otherwise a SQLite file path (created when missing) or ":memory:".
platform::Result<std::unique_ptr<ServerStore>> OpenServerStore(const std::string& location);

}  // namespace server
