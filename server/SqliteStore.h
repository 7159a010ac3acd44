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
    static platform::Result<std::unique_ptr<SqliteStore>> Open(const std::string& path);
    ~SqliteStore() override;

    platform::Result<std::optional<std::string>> GetDocument(std::string_view name) override;
    platform::Status PutDocument(std::string_view name, std::string_view body) override;
    platform::Status AppendEvents(const std::vector<AnalyticsEvent>& events) override;
    platform::Result<std::int64_t> CountEvents() override;

private:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    platform::Status Exec(const char* sql);
    platform::Error LastError(std::string_view what) const;

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace server
