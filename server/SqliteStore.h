#pragma once

#include <mutex>
#include <string>

#include "server/ServerStore.h"

struct sqlite3;

namespace server {

// The embedded store: one SQLite file in WAL mode. Writes are serialised by one mutex (SQLite
// allows one writer at a time anyway); every value goes in through bound parameters.
class SqliteStore final : public ServerStore {
public:
    // `damaged`, when given, is set when the file is there but is no SQLite database or a
    // damaged one, as opposed to one that cannot be opened or written at all.
    static platform::Result<std::unique_ptr<SqliteStore>> Open(const std::string& path, bool* damaged = nullptr);
    ~SqliteStore() override;

    platform::Result<std::optional<std::string>> GetDocument(std::string_view name) override;
    platform::Status PutDocument(std::string_view name, std::string_view body) override;
    platform::Status AppendEvents(const std::vector<AnalyticsEvent>& events) override;
    platform::Result<std::int64_t> CountEvents() override;

    platform::Status CreateUser(std::string_view uid, std::int64_t now) override;
    platform::Result<std::optional<UserRecord>> GetUser(std::string_view uid) override;
    platform::Status SetDisplayName(std::string_view uid, std::string_view name) override;
    platform::Status DeleteUser(std::string_view uid) override;
    platform::Status PutToken(std::string_view tokenHash, std::string_view uid, TokenKind kind,
                              std::int64_t expiresAt) override;
    platform::Result<std::optional<std::string>> FindTokenUser(std::string_view tokenHash, TokenKind kind,
                                                               std::int64_t now) override;
    platform::Status DeleteToken(std::string_view tokenHash) override;

    platform::Result<bool> PutTransfer(const TransferRecord& transfer, std::int64_t now) override;
    platform::Result<std::optional<TransferRecord>> GetTransfer(std::string_view id, std::int64_t now) override;
    platform::Result<bool> HasLiveTransfer(std::string_view uploaderUid, std::int64_t now) override;
    platform::Result<bool> TakeTransfer(std::string_view id, std::string_view uploaderUid) override;
    platform::Result<GuessOutcome> GuessTransfer(std::string_view id, std::string_view caller, std::int64_t now,
                                                 const GuessLimits& limits,
                                                 const std::function<bool(const TransferRecord&)>& matches) override;
    platform::Result<std::int64_t> Prune(std::int64_t now, std::int64_t usersBefore,
                                         std::int64_t failuresBefore) override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    class Query;
    platform::Status Exec(const char* sql);
    // Runs one statement that returns no rows.
    template <class... Values>
    platform::Status Run(const char* sql, const Values&... values);
    platform::Error LastError(std::string_view what) const;
    // GetTransfer for a caller that holds the mutex.
    platform::Result<std::optional<TransferRecord>> ReadTransfer(std::string_view id, std::int64_t now);

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace server
