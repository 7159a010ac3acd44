#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>

namespace server {
namespace {

// Finalizes a prepared statement however the function that prepared it returns.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS documents (
  name TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE IF NOT EXISTS analytics_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_id TEXT NOT NULL,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  client_time_ms INTEGER NOT NULL,
  received_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
)sql";

}  // namespace

platform::Result<std::unique_ptr<ServerStore>> OpenServerStore(const std::string& spec) {
    auto store = SqliteStore::Open(spec);
    if (!store) return platform::Error{store.error()};
    return std::unique_ptr<ServerStore>(std::move(store.value()));
}

platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::Open(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return platform::Error{"cannot open database " + path + ": " + message};
    }
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    sqlite3_busy_timeout(db, 5000);
    // Owner-only, like every file the app keeps; SQLite gives its log files the same mode.
    if (path != ":memory:") {
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    // WAL lets readers go on while a batch is written; NORMAL keeps commits durable across a
    // crash of the process (only a power loss can drop the last transactions).
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema}) {
        if (auto status = store->Exec(sql); !status) return platform::Error{status.error()};
    }
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

platform::Status SqliteStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return platform::Error{"database: " + text};
    }
    return {};
}

platform::Error SqliteStore::LastError(std::string_view what) const {
    return platform::Error{"database " + std::string(what) + ": " + sqlite3_errmsg(db_)};
}

platform::Result<std::optional<std::string>> SqliteStore::GetDocument(std::string_view name) {
    std::lock_guard lock(mutex_);
    Statement statement;
    if (sqlite3_prepare_v2(db_, "SELECT body FROM documents WHERE name = ?1", -1, &statement.handle, nullptr) != SQLITE_OK)
        return LastError("read");
    BindText(statement.handle, 1, name);
    const int step = sqlite3_step(statement.handle);
    if (step == SQLITE_DONE) return std::optional<std::string>{};
    if (step != SQLITE_ROW) return LastError("read");
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, 0));
    return std::optional<std::string>(std::string(text ? text : "", sqlite3_column_bytes(statement.handle, 0)));
}

platform::Status SqliteStore::PutDocument(std::string_view name, std::string_view body) {
    std::lock_guard lock(mutex_);
    Statement statement;
    const char* sql =
        "INSERT INTO documents (name, body) VALUES (?1, ?2) "
        "ON CONFLICT(name) DO UPDATE SET body = excluded.body, updated_at = strftime('%s','now')";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement.handle, nullptr) != SQLITE_OK) return LastError("write");
    BindText(statement.handle, 1, name);
    BindText(statement.handle, 2, body);
    if (sqlite3_step(statement.handle) != SQLITE_DONE) return LastError("write");
    return {};
}

platform::Status SqliteStore::AppendEvents(const std::vector<AnalyticsEvent>& events) {
    std::lock_guard lock(mutex_);
    if (auto status = Exec("BEGIN IMMEDIATE"); !status) return status;
    Statement statement;
    const char* sql =
        "INSERT INTO analytics_events (client_id, type, name, params, client_time_ms) VALUES (?1, ?2, ?3, ?4, ?5)";
    bool ok = sqlite3_prepare_v2(db_, sql, -1, &statement.handle, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const AnalyticsEvent& event = events[i];
        sqlite3_reset(statement.handle);
        BindText(statement.handle, 1, event.clientId);
        BindText(statement.handle, 2, event.type);
        BindText(statement.handle, 3, event.name);
        BindText(statement.handle, 4, event.paramsJson);
        sqlite3_bind_int64(statement.handle, 5, event.clientTimeMs);
        ok = sqlite3_step(statement.handle) == SQLITE_DONE;
    }
    if (!ok) {
        platform::Error error = LastError("write");
        (void)Exec("ROLLBACK");
        return error;
    }
    return Exec("COMMIT");
}

platform::Result<std::int64_t> SqliteStore::CountEvents() {
    std::lock_guard lock(mutex_);
    Statement statement;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM analytics_events", -1, &statement.handle, nullptr) != SQLITE_OK ||
        sqlite3_step(statement.handle) != SQLITE_ROW)
        return LastError("read");
    return static_cast<std::int64_t>(sqlite3_column_int64(statement.handle, 0));
}

}  // namespace server
