#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <functional>

namespace server {
namespace {

constexpr const char* kSchema = R"sql(
SELECT pg_advisory_xact_lock(7283401);
CREATE TABLE IF NOT EXISTS documents (
  name TEXT PRIMARY KEY,
  body TEXT NOT NULL,
  updated_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS analytics_events (
  id BIGSERIAL PRIMARY KEY,
  client_id TEXT NOT NULL,
  type TEXT NOT NULL,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  client_time_ms BIGINT NOT NULL,
  received_at TIMESTAMPTZ NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS users (
  uid TEXT PRIMARY KEY,
  display_name TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  uid TEXT NOT NULL,
  kind INTEGER NOT NULL,
  expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_uid ON tokens (uid);
CREATE TABLE IF NOT EXISTS transfers (
  id TEXT PRIMARY KEY,
  uploader_uid TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL,
  salt TEXT NOT NULL,
  data TEXT NOT NULL,
  data_version INTEGER NOT NULL,
  expires_at BIGINT NOT NULL,
  wrong_attempts INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS caller_failures (
  uid TEXT NOT NULL,
  at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS caller_failures_by_uid ON caller_failures (uid, at);
)sql";

// A query result, cleared however the caller returns.
struct Rows {
    PGresult* result = nullptr;
    ~Rows() { PQclear(result); }
    bool Ok() const {
        const ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int Count() const { return PQntuples(result); }
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
    int Affected() const { return std::atoi(PQcmdTuples(result)); }
};

std::string ToText(std::string_view text) { return std::string(text); }
std::string ToText(const std::string& text) { return text; }
std::string ToText(std::int64_t value) { return std::to_string(value); }
std::string ToText(int value) { return std::to_string(value); }

}  // namespace

// One borrowed connection with the statements the store runs on it.
class PostgresStore::Lease {
public:
    explicit Lease(PostgresStore& store) : store_(store) {
        std::unique_lock lock(store.mutex_);
        store.released_.wait(lock, [&] { return !store.idle_.empty(); });
        connection_ = store.idle_.back();
        store.idle_.pop_back();
        // A connection the server dropped (a restart) is reconnected on the spot.
        if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
    }
    ~Lease() {
        {
            std::lock_guard lock(store_.mutex_);
            store_.idle_.push_back(connection_);
        }
        store_.released_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    template <class... Values>
    Rows Query(const char* sql, const Values&... values) {
        const std::string texts[] = {ToText(values)..., std::string()};
        const char* params[sizeof...(values) + 1] = {};
        for (size_t i = 0; i < sizeof...(values); ++i) params[i] = texts[i].c_str();
        return Rows{PQexecParams(connection_, sql, static_cast<int>(sizeof...(values)), nullptr, params, nullptr, nullptr, 0)};
    }

    platform::Error Failure(std::string_view what) const {
        return platform::Error{"database " + std::string(what) + ": " + PQerrorMessage(connection_)};
    }

    template <class... Values>
    platform::Status Run(const char* sql, const Values&... values) {
        if (!Query(sql, values...).Ok()) return Failure("write");
        return {};
    }

    // Runs `body` between BEGIN and COMMIT; a failed step rolls back.
    platform::Status Transaction(const std::function<platform::Status()>& body) {
        if (auto status = Run("BEGIN"); !status) return status;
        platform::Status status = body();
        if (!status) {
            (void)Run("ROLLBACK");
            return status;
        }
        return Run("COMMIT");
    }

    pg_conn* Raw() const { return connection_; }

private:
    PostgresStore& store_;
    pg_conn* connection_;
};

platform::Result<std::unique_ptr<PostgresStore>> PostgresStore::Open(const std::string& uri) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    for (int i = 0; i < PoolSize; ++i) {
        pg_conn* connection = PQconnectdb(uri.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            std::string message = PQerrorMessage(connection);
            PQfinish(connection);
            // The connection string may hold a password: it is not repeated in the error.
            return platform::Error{"cannot connect to PostgreSQL: " + message};
        }
        store->all_.push_back(connection);
        store->idle_.push_back(connection);
    }
    Lease lease(*store);
    // Several statements need the simple protocol; the lock is held until the schema commits.
    Rows made{PQexec(lease.Raw(), (std::string("BEGIN;") + kSchema + "COMMIT;").c_str())};
    if (!made.Ok()) return lease.Failure("schema");
    return store;
}

PostgresStore::~PostgresStore() {
    for (pg_conn* connection : all_) PQfinish(connection);
}

platform::Result<std::optional<std::string>> PostgresStore::GetDocument(std::string_view name) {
    Lease db(*this);
    Rows rows = db.Query("SELECT body FROM documents WHERE name = $1", name);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<std::string>{};
    return std::optional<std::string>(rows.Text(0, 0));
}

platform::Status PostgresStore::PutDocument(std::string_view name, std::string_view body) {
    Lease db(*this);
    return db.Run("INSERT INTO documents (name, body) VALUES ($1, $2) "
                  "ON CONFLICT (name) DO UPDATE SET body = EXCLUDED.body, updated_at = now()",
                  name, body);
}

platform::Status PostgresStore::AppendEvents(const std::vector<AnalyticsEvent>& events) {
    Lease db(*this);
    return db.Transaction([&]() -> platform::Status {
        for (const AnalyticsEvent& e : events) {
            if (auto status = db.Run("INSERT INTO analytics_events (client_id, type, name, params, client_time_ms) "
                                     "VALUES ($1, $2, $3, $4, $5)",
                                     e.clientId, e.type, e.name, e.paramsJson, e.clientTimeMs);
                !status)
                return status;
        }
        return {};
    });
}

platform::Result<std::int64_t> PostgresStore::CountEvents() {
    Lease db(*this);
    Rows rows = db.Query("SELECT COUNT(*) FROM analytics_events");
    if (!rows.Ok()) return db.Failure("read");
    return rows.Int(0, 0);
}

platform::Status PostgresStore::CreateUser(std::string_view uid, std::int64_t now) {
    Lease db(*this);
    return db.Run("INSERT INTO users (uid, created_at) VALUES ($1, $2)", uid, now);
}

platform::Result<std::optional<UserRecord>> PostgresStore::GetUser(std::string_view uid) {
    Lease db(*this);
    Rows rows = db.Query("SELECT uid, display_name FROM users WHERE uid = $1", uid);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<UserRecord>{};
    return std::optional<UserRecord>(UserRecord{rows.Text(0, 0), rows.Text(0, 1)});
}

platform::Status PostgresStore::SetDisplayName(std::string_view uid, std::string_view name) {
    Lease db(*this);
    return db.Run("UPDATE users SET display_name = $2 WHERE uid = $1", uid, name);
}

platform::Status PostgresStore::DeleteUser(std::string_view uid) {
    Lease db(*this);
    return db.Transaction([&]() -> platform::Status {
        for (const char* sql : {"DELETE FROM tokens WHERE uid = $1", "DELETE FROM transfers WHERE uploader_uid = $1",
                                "DELETE FROM caller_failures WHERE uid = $1", "DELETE FROM users WHERE uid = $1"})
            if (auto status = db.Run(sql, uid); !status) return status;
        return {};
    });
}

platform::Status PostgresStore::PutToken(std::string_view tokenHash, std::string_view uid, TokenKind kind, std::int64_t expiresAt) {
    Lease db(*this);
    return db.Run("INSERT INTO tokens (token_hash, uid, kind, expires_at) VALUES ($1, $2, $3, $4)", tokenHash, uid,
                  static_cast<int>(kind), expiresAt);
}

platform::Result<std::optional<std::string>> PostgresStore::FindTokenUser(std::string_view tokenHash, TokenKind kind,
                                                                          std::int64_t now) {
    Lease db(*this);
    Rows rows = db.Query("SELECT uid FROM tokens WHERE token_hash = $1 AND kind = $2 AND expires_at > $3", tokenHash,
                         static_cast<int>(kind), now);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<std::string>{};
    return std::optional<std::string>(rows.Text(0, 0));
}

platform::Status PostgresStore::DeleteToken(std::string_view tokenHash) {
    Lease db(*this);
    return db.Run("DELETE FROM tokens WHERE token_hash = $1", tokenHash);
}

platform::Result<bool> PostgresStore::PutTransfer(const TransferRecord& t, std::int64_t now) {
    Lease db(*this);
    bool inserted = false;
    auto status = db.Transaction([&]() -> platform::Status {
        if (auto s = db.Run("DELETE FROM transfers WHERE expires_at <= $1 OR uploader_uid = $2", now, t.uploaderUid); !s) return s;
        Rows rows = db.Query("INSERT INTO transfers (id, uploader_uid, password_hash, salt, data, data_version, expires_at) "
                             "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO NOTHING",
                             t.id, t.uploaderUid, t.passwordHash, t.salt, t.data, t.dataVersion, t.expiresAt);
        if (!rows.Ok()) return db.Failure("write");
        inserted = rows.Affected() == 1;
        return {};
    });
    if (!status) return platform::Error{status.error()};
    return inserted;
}

platform::Result<std::optional<TransferRecord>> PostgresStore::GetTransfer(std::string_view id, std::int64_t now) {
    Lease db(*this);
    Rows rows = db.Query("SELECT id, uploader_uid, password_hash, salt, data, data_version, expires_at, wrong_attempts "
                         "FROM transfers WHERE id = $1 AND expires_at > $2",
                         id, now);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<TransferRecord>{};
    return std::optional<TransferRecord>(TransferRecord{rows.Text(0, 0), rows.Text(0, 1), rows.Text(0, 2), rows.Text(0, 3),
                                                        rows.Text(0, 4), static_cast<int>(rows.Int(0, 5)), rows.Int(0, 6),
                                                        static_cast<int>(rows.Int(0, 7))});
}

platform::Result<int> PostgresStore::AddWrongAttempt(std::string_view id) {
    Lease db(*this);
    Rows rows = db.Query("UPDATE transfers SET wrong_attempts = wrong_attempts + 1 WHERE id = $1 RETURNING wrong_attempts", id);
    if (!rows.Ok()) return db.Failure("write");
    return rows.Count() == 0 ? 0 : static_cast<int>(rows.Int(0, 0));
}

platform::Result<bool> PostgresStore::TakeTransfer(std::string_view id, std::string_view uploaderUid) {
    Lease db(*this);
    Rows rows = db.Query("DELETE FROM transfers WHERE id = $1 AND uploader_uid = $2", id, uploaderUid);
    if (!rows.Ok()) return db.Failure("write");
    return rows.Affected() == 1;
}

platform::Status PostgresStore::AddCallerFailure(std::string_view uid, std::int64_t now) {
    Lease db(*this);
    return db.Run("INSERT INTO caller_failures (uid, at) VALUES ($1, $2)", uid, now);
}

platform::Result<int> PostgresStore::CountCallerFailures(std::string_view uid, std::int64_t since) {
    Lease db(*this);
    Rows rows = db.Query("SELECT COUNT(*) FROM caller_failures WHERE uid = $1 AND at > $2", uid, since);
    if (!rows.Ok()) return db.Failure("read");
    return static_cast<int>(rows.Int(0, 0));
}

}  // namespace server
