#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "server/ServerStore.h"

struct pg_conn;

namespace server {

// The store for deployments beyond one machine: PostgreSQL through libpq, so several servers can
// share one database. A few connections are pooled; every value goes in as a query parameter.
// A pooled connection the database dropped (a restart) is reconnected before use, and a read
// that meets a broken connection runs once more on a fresh one.
// The schema is made at opening, under an advisory lock so servers starting together agree.
class PostgresStore final : public ServerStore {
public:
    static constexpr int PoolSize = 4;

    // `uri`: "postgresql://user@host/db" or any libpq connection string.
    static platform::Result<std::unique_ptr<PostgresStore>> Open(const std::string& uri);
    ~PostgresStore() override;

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
    PostgresStore() = default;
    // A pooled connection for the caller's scope.
    class Lease;

    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<pg_conn*> idle_;
    std::vector<pg_conn*> all_;
};

}  // namespace server
