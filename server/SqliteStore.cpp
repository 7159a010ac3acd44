/*
 * Keeps the backend's documents, events, accounts, tokens and transfers in one SQLite database,
 * and picks between this store and PostgreSQL at opening. The public operations after opening
 * share one connection and hold mutex_ for their whole run, so the private helpers take no lock
 * themselves. Single statements go through Query or Run and commit alone; work that must hold
 * together is wrapped in BEGIN IMMEDIATE and COMMIT, with ROLLBACK when a step fails. Values reach
 * SQL as bound parameters.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "server/PostgresStore.h"

namespace server {
namespace {

// Runs at every opening, so each statement must be harmless when its object exists. That also
// means a column added here does not reach a table already in the file. UNIQUE on uploader_uid
// holds an account to one transfer. No foreign keys tie tokens or transfers to users, so deletions
// have to clear the related rows themselves.
constexpr const char* Schema = R"sql(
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
CREATE TABLE IF NOT EXISTS users (
  uid TEXT PRIMARY KEY,
  display_name TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  uid TEXT NOT NULL,
  kind INTEGER NOT NULL,
  expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_uid ON tokens (uid);
CREATE TABLE IF NOT EXISTS transfers (
  id TEXT PRIMARY KEY,
  uploader_uid TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  data TEXT NOT NULL,
  data_version INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  wrong_attempts INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS caller_failures (
  uid TEXT NOT NULL,
  at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS caller_failures_by_uid ON caller_failures (uid, at);
)sql";

// Accounts nobody can sign in to any more: no live token, no upload, and older than the grace
// that covers a sign-in between making the account and storing its tokens.
constexpr const char* AbandonedUsers =
    "DELETE FROM users WHERE created_at <= ?1 AND NOT EXISTS (SELECT 1 FROM tokens WHERE tokens.uid = users.uid) "
    "AND NOT EXISTS (SELECT 1 FROM transfers WHERE transfers.uploader_uid = users.uid)";

}  // namespace

// One prepared statement with its values bound in order; finalized however the caller returns.
class SqliteStore::Query {
public:
    // The values bind left to right from ?1, so their order must follow the numbers in the SQL. A
    // failed prepare or bind leaves ok_ false, later binds are skipped, and Step then reports
    // SQLITE_ERROR instead of running a half-bound statement.
    template <class... Values>
    Query(sqlite3* db, const char* sql, const Values&... values) : db_(db) {
        ok_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) == SQLITE_OK;
        int index = 0;
        (Bind(++index, values), ...);
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return ok_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    // Valid only after Step returned SQLITE_ROW. The text is fetched before its byte count, the
    // order SQLite asks for, and the count keeps embedded zero bytes. SQL NULL comes back as an
    // empty string.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return std::string(text ? text : "", sqlite3_column_bytes(statement_, column));
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    // The count belongs to the connection's latest completed write, not to this statement, so read
    // it straight after Step while mutex_ is still held.
    int Changes() const { return sqlite3_changes(db_); }

private:
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
    void Bind(int index, std::string_view text) {
        ok_ = ok_ && sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
    }
    void Bind(int index, const std::string& text) { Bind(index, std::string_view(text)); }
    // Without this overload a plain C string would convert equally well to std::string and to
    // std::string_view, and the call would be ambiguous.
    void Bind(int index, const char* text) { Bind(index, std::string_view(text)); }
    void Bind(int index, std::int64_t value) { ok_ = ok_ && sqlite3_bind_int64(statement_, index, value) == SQLITE_OK; }
    void Bind(int index, int value) { Bind(index, static_cast<std::int64_t>(value)); }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
};

platform::Result<std::unique_ptr<ServerStore>> OpenServerStore(const std::string& location) {
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0) {
        return std::unique_ptr<ServerStore>(TRY(PostgresStore::Open(location)));
    }
    return std::unique_ptr<ServerStore>(TRY(SqliteStore::Open(location)));
}

// When given, `damaged` tells a file that is corrupt or no database from other failures. Opening
// reads little of the file, so such damage normally shows at the first statements below, and only
// there is the flag set.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::Open(const std::string& path, bool* damaged) {
    if (damaged) *damaged = false;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails. Its message must be copied
        // before the close, and a null handle means it could not be allocated.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return platform::Error{"cannot open database " + path + ": " + message};
    }
    // From here the store owns the connection, so the early returns below close it through the
    // destructor.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db));
    // Waits up to five seconds for a lock another process holds before giving up. It is set before
    // the statements below, which may already need a lock.
    sqlite3_busy_timeout(db, 5000);
    // Owner-only, like every file the app keeps; SQLite gives its log files the same mode.
    if (path != ":memory:") {
        // A failure to set the mode is ignored and opening goes on. The step comes before the
        // switch to WAL, so log files created there find the mode already set.
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ignored);
    }
    // WAL lets readers go on while a batch is written; NORMAL keeps commits durable across a
    // crash of the process (only a power loss can drop the last transactions).
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", Schema}) {
        if (auto status = store->Exec(sql); !status) {
            // The low byte is the primary code: an extended code such as 779 (0x30B) reduces to
            // 11, SQLITE_CORRUPT.
            const int code = sqlite3_errcode(db) & 0xff;
            if (damaged) *damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
            return status;
        }
    }
    return store;
}

SqliteStore::~SqliteStore() { sqlite3_close(db_); }

// Takes no lock: callers hold mutex_, except Open, where nobody else has the store yet. The
// message is allocated by SQLite, so it is copied and then released with sqlite3_free.
platform::Status SqliteStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        return platform::Error{"database: " + text};
    }
    return {};
}

// Reads the connection's most recent error, so call it before any other statement, a ROLLBACK
// included, can replace the text.
platform::Error SqliteStore::LastError(std::string_view what) const {
    return platform::Error{"database " + std::string(what) + ": " + sqlite3_errmsg(db_)};
}

// For one statement that returns no rows; a row counts as failure just as an error does. Success
// does not mean that a row changed.
template <class... Values>
platform::Status SqliteStore::Run(const char* sql, const Values&... values) {
    Query query(db_, sql, values...);
    if (query.Step() != SQLITE_DONE) return LastError("write");
    return {};
}

platform::Result<std::optional<std::string>> SqliteStore::GetDocument(std::string_view name) {
    std::lock_guard lock(mutex_);
    Query query(db_, "SELECT body FROM documents WHERE name = ?1", name);
    // SQLITE_DONE without a row means the name is unknown, which is an empty value and not an
    // error. The other reads here keep the same distinction.
    const int step = query.Step();
    if (step == SQLITE_DONE) return std::optional<std::string>{};
    if (step != SQLITE_ROW) return LastError("read");
    return std::optional<std::string>(query.Text(0));
}

// The column default fills updated_at only on insert, so the conflict branch has to set it again.
platform::Status SqliteStore::PutDocument(std::string_view name, std::string_view body) {
    std::lock_guard lock(mutex_);
    return Run(
        "INSERT INTO documents (name, body) VALUES (?1, ?2) "
        "ON CONFLICT(name) DO UPDATE SET body = excluded.body, updated_at = strftime('%s','now')",
        name, body);
}

platform::Status SqliteStore::AppendEvents(const std::vector<AnalyticsEvent>& events) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE asks for the write lock up front, so waiting for another process happens here and
    // not halfway through the batch. One commit for the batch also spares a commit per event.
    if (auto status = Exec("BEGIN IMMEDIATE"); !status) return status;
    for (const AnalyticsEvent& event : events) {
        auto status = Run(
            "INSERT INTO analytics_events (client_id, type, name, params, client_time_ms) VALUES (?1, ?2, ?3, ?4, ?5)",
            event.clientId, event.type, event.name, event.paramsJson, event.clientTimeMs);
        if (!status) {
            (void)Exec("ROLLBACK");
            // The status already holds its own copy of the message, so the rollback cannot change
            // what the caller sees.
            return status;
        }
    }
    return Exec("COMMIT");
}

platform::Result<std::int64_t> SqliteStore::CountEvents() {
    std::lock_guard lock(mutex_);
    Query query(db_, "SELECT COUNT(*) FROM analytics_events");
    if (query.Step() != SQLITE_ROW) return LastError("read");
    return query.Int(0);
}

// A uid already in use breaks the primary key and comes back as an error; the existing account is
// untouched.
platform::Status SqliteStore::CreateUser(std::string_view uid, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return Run("INSERT INTO users (uid, created_at) VALUES (?1, ?2)", uid, now);
}

platform::Result<std::optional<UserRecord>> SqliteStore::GetUser(std::string_view uid) {
    std::lock_guard lock(mutex_);
    Query query(db_, "SELECT uid, display_name FROM users WHERE uid = ?1", uid);
    const int step = query.Step();
    if (step == SQLITE_DONE) return std::optional<UserRecord>{};
    if (step != SQLITE_ROW) return LastError("read");
    return std::optional<UserRecord>(UserRecord{query.Text(0), query.Text(1)});
}

// An unknown uid updates no row and still succeeds.
platform::Status SqliteStore::SetDisplayName(std::string_view uid, std::string_view name) {
    std::lock_guard lock(mutex_);
    return Run("UPDATE users SET display_name = ?2 WHERE uid = ?1", uid, name);
}

// Removes the dependent rows and the account in one transaction, so a failure midway does not
// leave an account stripped of its tokens. An unknown uid succeeds with nothing removed.
platform::Status SqliteStore::DeleteUser(std::string_view uid) {
    std::lock_guard lock(mutex_);
    if (auto status = Exec("BEGIN IMMEDIATE"); !status) return status;
    for (const char* sql : {"DELETE FROM tokens WHERE uid = ?1", "DELETE FROM transfers WHERE uploader_uid = ?1",
                            "DELETE FROM caller_failures WHERE uid = ?1", "DELETE FROM users WHERE uid = ?1"}) {
        if (auto status = Run(sql, uid); !status) {
            (void)Exec("ROLLBACK");
            return status;
        }
    }
    return Exec("COMMIT");
}

// A repeated hash is an error, not an update. Whether the uid exists is not checked here.
platform::Status SqliteStore::PutToken(std::string_view tokenHash, std::string_view uid, TokenKind kind,
                                       std::int64_t expiresAt) {
    std::lock_guard lock(mutex_);
    return Run("INSERT INTO tokens (token_hash, uid, kind, expires_at) VALUES (?1, ?2, ?3, ?4)", tokenHash, uid,
               static_cast<int>(kind), expiresAt);
}

// A token expiring at 100 is found at 99 but not at 100, the moment from which Prune may delete
// it. The right hash with the wrong kind finds nothing, so a refresh token cannot pass as an id
// token.
platform::Result<std::optional<std::string>> SqliteStore::FindTokenUser(std::string_view tokenHash, TokenKind kind,
                                                                        std::int64_t now) {
    std::lock_guard lock(mutex_);
    Query query(db_, "SELECT uid FROM tokens WHERE token_hash = ?1 AND kind = ?2 AND expires_at > ?3", tokenHash,
                static_cast<int>(kind), now);
    const int step = query.Step();
    if (step == SQLITE_DONE) return std::optional<std::string>{};
    if (step != SQLITE_ROW) return LastError("read");
    return std::optional<std::string>(query.Text(0));
}

platform::Status SqliteStore::DeleteToken(std::string_view tokenHash) {
    std::lock_guard lock(mutex_);
    return Run("DELETE FROM tokens WHERE token_hash = ?1", tokenHash);
}

// Clears old rows, checks the id, then inserts, all in one transaction. When the id is taken, the
// rollback also brings back the uploader's earlier transfer, so a caller that gets false has lost
// nothing and can try another id.
platform::Result<bool> SqliteStore::PutTransfer(const TransferRecord& t, std::int64_t now) {
    std::lock_guard lock(mutex_);
    TRY(Exec("BEGIN IMMEDIATE"));
    auto fail = [&](platform::Status status) -> platform::Result<bool> {
        (void)Exec("ROLLBACK");
        return status;
    };
    // Must come before the id check and the insert: it frees ids held by expired transfers and the
    // uploader's UNIQUE slot.
    if (auto status = Run("DELETE FROM transfers WHERE expires_at <= ?1 OR uploader_uid = ?2", now, t.uploaderUid);
        !status)
        return fail(status);
    Query taken(db_, "SELECT 1 FROM transfers WHERE id = ?1", t.id);
    const int step = taken.Step();
    if (step == SQLITE_ROW) {
        (void)Exec("ROLLBACK");
        return false;
    }
    if (step != SQLITE_DONE) return fail(LastError("read"));
    // wrong_attempts is left out, so a new upload starts at its default of 0 whatever the record
    // carries.
    if (auto status =
            Run("INSERT INTO transfers (id, uploader_uid, password_hash, salt, data, data_version, expires_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                t.id, t.uploaderUid, t.passwordHash, t.salt, t.data, t.dataVersion, t.expiresAt);
        !status)
        return fail(status);
    TRY(Exec("COMMIT"));
    return true;
}

platform::Result<std::optional<TransferRecord>> SqliteStore::GetTransfer(std::string_view id, std::int64_t now) {
    std::lock_guard lock(mutex_);
    return ReadTransfer(id, now);
}

// Expects mutex_ to be held, as it is by GetTransfer and GuessTransfer, the latter inside its open
// transaction. An expired transfer reads as none even while its row remains.
platform::Result<std::optional<TransferRecord>> SqliteStore::ReadTransfer(std::string_view id, std::int64_t now) {
    Query query(db_,
                "SELECT id, uploader_uid, password_hash, salt, data, data_version, expires_at, wrong_attempts "
                "FROM transfers WHERE id = ?1 AND expires_at > ?2",
                id, now);
    const int step = query.Step();
    if (step == SQLITE_DONE) return std::optional<TransferRecord>{};
    if (step != SQLITE_ROW) return LastError("read");
    // The fields are filled by position, so the SELECT list must keep the order of
    // TransferRecord's members.
    return std::optional<TransferRecord>(TransferRecord{query.Text(0), query.Text(1), query.Text(2), query.Text(3),
                                                        query.Text(4), static_cast<int>(query.Int(5)), query.Int(6),
                                                        static_cast<int>(query.Int(7))});
}

// One DELETE both tests and removes, so of two callers racing for the same transfer only one sees
// a changed row. A wrong uploader or an unknown id gives false. Expiry is not looked at.
platform::Result<bool> SqliteStore::TakeTransfer(std::string_view id, std::string_view uploaderUid) {
    std::lock_guard lock(mutex_);
    Query query(db_, "DELETE FROM transfers WHERE id = ?1 AND uploader_uid = ?2", id, uploaderUid);
    if (query.Step() != SQLITE_DONE) return LastError("write");
    return query.Changes() == 1;
}

platform::Result<bool> SqliteStore::HasLiveTransfer(std::string_view uploaderUid, std::int64_t now) {
    std::lock_guard lock(mutex_);
    Query query(db_, "SELECT 1 FROM transfers WHERE uploader_uid = ?1 AND expires_at > ?2", uploaderUid, now);
    const int step = query.Step();
    if (step != SQLITE_ROW && step != SQLITE_DONE) return LastError("read");
    return step == SQLITE_ROW;
}

// Checks the caller's limit, then the transfer, then the password, and records a failure unless
// the guess was right or the caller was already at the limit. With a caller limit of 5 and 4
// failures so far, a wrong guess is stored and reports 5; the next one is refused without being
// checked or stored and reports 5 again.
platform::Result<GuessOutcome> SqliteStore::GuessTransfer(std::string_view id, std::string_view caller,
                                                          std::int64_t now, const GuessLimits& limits,
                                                          const std::function<bool(const TransferRecord&)>& matches) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock before the first read, so another process sharing the file
    // cannot count between this check and this count.
    TRY(Exec("BEGIN IMMEDIATE"));
    auto fail = [&](platform::Status failed) -> platform::Result<GuessOutcome> {
        (void)Exec("ROLLBACK");
        return failed;
    };
    GuessOutcome outcome;
    {
        // The inner block finalizes the count before the transaction ends. Only failures later
        // than callerSince count, so old ones drop out of the window without being deleted.
        Query failures(db_, "SELECT COUNT(*) FROM caller_failures WHERE uid = ?1 AND at > ?2", caller,
                       limits.callerSince);
        if (failures.Step() != SQLITE_ROW) return fail(LastError("read"));
        outcome.callerFailures = static_cast<int>(failures.Int(0));
    }
    // Nothing has been written yet, so the rollback just releases the write lock. Not storing
    // refused guesses keeps them from extending the caller's wait.
    if (outcome.callerFailures >= limits.maxWrongPerCaller) {
        (void)Exec("ROLLBACK");
        return outcome;
    }
    auto transfer = ReadTransfer(id, now);
    if (!transfer) return fail(transfer);
    // False for an unknown or expired id and for a transfer out of attempts. `matches` is then not
    // called, but the caller is still charged below, so trying ids at random uses up the limit
    // too.
    const bool checked = transfer.value() && transfer.value()->wrongAttempts < limits.maxWrongPerTransfer;
    // `matches` runs with mutex_ and the write lock held, so other calls on this store wait for
    // it. A right guess changes nothing in the database: the transfer stays until TakeTransfer, a
    // replacement or expiry removes it.
    if (checked && matches(*transfer.value())) {
        (void)Exec("ROLLBACK");
        outcome.transfer = std::move(transfer.value());
        return outcome;
    }
    if (auto status = Run("INSERT INTO caller_failures (uid, at) VALUES (?1, ?2)", caller, now); !status)
        return fail(status);
    // Only a checked guess counts against the transfer, so its counter stops at the limit.
    if (checked) {
        if (auto status = Run("UPDATE transfers SET wrong_attempts = wrong_attempts + 1 WHERE id = ?1", id); !status)
            return fail(status);
    }
    if (auto status = Exec("COMMIT"); !status) return fail(status);
    // The count was read before the insert, so this adds the failure just committed.
    ++outcome.callerFailures;
    return outcome;
}

// If one statement fails, the deletions before it stay committed and only the error is returned,
// not the count so far. Running it again is harmless, as it picks up whatever is left.
platform::Result<std::int64_t> SqliteStore::Prune(std::int64_t now, std::int64_t usersBefore,
                                                  std::int64_t failuresBefore) {
    std::lock_guard lock(mutex_);
    std::int64_t removed = 0;
    // Takes the changes straight after the step, before the next statement replaces them, and adds
    // them to the total.
    auto run = [&](const char* sql, std::int64_t value) -> platform::Status {
        Query query(db_, sql, value);
        if (query.Step() != SQLITE_DONE) return LastError("write");
        removed += query.Changes();
        return {};
    };
    // Each statement commits alone: a prune never holds the write lock for long.
    for (auto [sql, value] : {std::pair{"DELETE FROM tokens WHERE expires_at <= ?1", now},
                              std::pair{"DELETE FROM transfers WHERE expires_at <= ?1", now},
                              std::pair{"DELETE FROM caller_failures WHERE at <= ?1", failuresBefore},
                              std::pair{AbandonedUsers, usersBefore}}) {
        // Order matters: AbandonedUsers looks for any token or transfer row, expired or not. With
        // the expired rows deleted first, an old account whose last token has just run out goes in
        // the same prune instead of the next.
        TRY(run(sql, value));
    }
    return removed;
}

}  // namespace server
