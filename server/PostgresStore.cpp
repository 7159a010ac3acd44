/*
 * Keeps documents, analytics events, accounts, tokens, transfers and wrong guesses in PostgreSQL
 * tables, over a fixed pool of connections shared by the calling threads. Open fills the pool and
 * creates the tables; after that a store method borrows one connection through a Lease, which
 * waits for a free one and returns it at scope exit. Values travel as text parameters, and results
 * come back in Rows, which frees them. Lone reads may be repeated after a lost connection, writes
 * are not, and steps that must stand or fall together run inside Transaction. A failed statement
 * becomes an error value, while a lookup that finds no row is a success with an empty result.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>
#include <poll.h>

#include <functional>
#include <utility>

namespace server {
namespace {

// Run whole at every open, so each statement must be harmless when repeated. The advisory lock
// comes first because two servers creating the same table at once can collide even with IF NOT
// EXISTS. A column changed here does not reach a table that already exists. The UNIQUE on
// uploader_uid is what holds an account to one transfer.
constexpr const char* Schema = R"sql(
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
    explicit Rows(PGresult* result) : result(result) {}
    // The source is left with null, which PQclear accepts, so a result is freed once.
    Rows(Rows&& other) noexcept : result(std::exchange(other.result, nullptr)) {}
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows() { PQclear(result); }
    PGresult* result;
    // Statements without rows and statements with rows report success differently, so both are
    // accepted. A null result, which libpq gives when it cannot even send, reads as a fatal error
    // and so as not ok.
    bool Ok() const {
        const ExecStatusType status = PQresultStatus(result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int Count() const { return PQntuples(result); }
    // SQL NULL comes back as an empty string, indistinguishable from empty text. The row must
    // exist: check Count first.
    std::string Text(int row, int column) const {
        return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
    // std::stoll throws on empty text, so use this only on columns that cannot be NULL. Those read
    // here are NOT NULL or a COUNT.
    std::int64_t Int(int row, int column) const { return std::stoll(Text(row, column)); }
    // The count arrives as text; a command that reports none gives an empty string, which becomes
    // 0.
    int Affected() const { return std::atoi(PQcmdTuples(result)); }
};

// Reads row 0 by position, so the column lists in GetTransfer and GuessTransfer must keep this
// exact order, from id to wrong_attempts. The caller makes sure there is a row.
TransferRecord TransferFromRow(const Rows& rows) {
    return TransferRecord{rows.Text(0, 0), rows.Text(0, 1),
                          rows.Text(0, 2), rows.Text(0, 3),
                          rows.Text(0, 4), static_cast<int>(rows.Int(0, 5)),
                          rows.Int(0, 6),  static_cast<int>(rows.Int(0, 7))};
}

std::string ToText(std::string_view text) { return std::string(text); }
std::string ToText(const std::string& text) { return text; }
std::string ToText(std::int64_t value) { return std::to_string(value); }
std::string ToText(int value) { return std::to_string(value); }

}  // namespace

// One borrowed connection with the statements the store runs on it.
class PostgresStore::Lease {
public:
    // Blocks without a time limit while every connection is borrowed. A thread should hold one
    // lease at a time: threads that each held one and waited for another could wait on each other
    // for good.
    explicit Lease(PostgresStore& store) : store_(store) {
        {
            std::unique_lock lock(store.mutex_);
            store.released_.wait(lock, [&] { return !store.idle_.empty(); });
            connection_ = store.idle_.back();
            store.idle_.pop_back();
        }
        // A restarted or stopped server has closed its end, which libpq learns only when a query
        // fails; an idle connection with anything to read (the server's goodbye, or the end of
        // the stream) is reconnected before use instead.
        if (PQstatus(connection_) != CONNECTION_OK || Dropped()) PQreset(connection_);
    }
    // The connection goes back even if it broke; the next lease checks it and reconnects. Waking
    // one waiter is enough, since one connection was freed.
    ~Lease() {
        {
            std::lock_guard lock(store_.mutex_);
            store_.idle_.push_back(connection_);
        }
        store_.released_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Sends one statement with $1, $2 and so on bound to the values in order, leaving the caller
    // to check Ok. The server infers parameter types from the SQL, and results are asked for as
    // text, which is what Rows parses.
    template <class... Values>
    Rows Query(const char* sql, const Values&... values) {
        // These strings own the bytes that params points at and must live until the call returns.
        // The extra empty element keeps the array from having size zero when a statement such as
        // BEGIN has no values.
        const std::string texts[] = {ToText(values)..., std::string()};
        const char* params[sizeof...(values) + 1] = {};
        for (size_t i = 0; i < sizeof...(values); ++i) params[i] = texts[i].c_str();
        return Rows{
            PQexecParams(connection_, sql, static_cast<int>(sizeof...(values)), nullptr, params, nullptr, nullptr, 0)};
    }

    // libpq keeps only the latest message of a connection, so build the error before running
    // anything else on it.
    platform::Error Failure(std::string_view what) const {
        return platform::Error{"database " + std::string(what) + ": " + PQerrorMessage(connection_)};
    }

    // A query that changes nothing, so it may run again on a fresh connection when the one it
    // was sent on turns out broken.
    template <class... Values>
    Rows Read(const char* sql, const Values&... values) {
        // Not for use inside Transaction: after the reset the repeat would run on a new session,
        // outside the transaction and without its locks. Bodies passed to Transaction use Query
        // and Run instead.
        Rows rows = Query(sql, values...);
        // A failure on a healthy connection is an error in the statement itself, which a second
        // try would only repeat.
        if (rows.Ok() || PQstatus(connection_) == CONNECTION_OK) return rows;
        PQreset(connection_);
        return Query(sql, values...);
    }

    // Never retried: when the connection is lost after sending, the write may already have been
    // committed, and repeating an insert of events would store them twice. Rows returned by a
    // SELECT are dropped, so it also serves to take row locks.
    template <class... Values>
    platform::Status Run(const char* sql, const Values&... values) {
        if (!Query(sql, values...).Ok()) return Failure("write");
        return {};
    }

    // Runs `body` between BEGIN and COMMIT; a failed step rolls back.
    platform::Status Transaction(const std::function<platform::Status()>& body) {
        if (auto status = Run("BEGIN"); !status) return status;
        platform::Status status = body();
        // The first error is already copied into status, so the rollback cannot overwrite its
        // message. The rollback's own result is ignored because the server abandons an open
        // transaction when its connection is gone.
        if (!status) {
            (void)Run("ROLLBACK");
            return status;
        }
        return Run("COMMIT");
    }

    pg_conn* Raw() const { return connection_; }

private:
    bool Dropped() const {
        pollfd entry{PQsocket(connection_), POLLIN, 0};
        // Polls with a zero timeout, so it never waits. Any result but 0 counts as dropped,
        // including a failed poll, at the cost of one needless reconnect.
        return entry.fd < 0 || ::poll(&entry, 1, 0) != 0;
    }

    PostgresStore& store_;
    pg_conn* connection_;
};

// Connects the whole pool up front, so a bad address or password fails at start and not on a later
// request.
platform::Result<std::unique_ptr<PostgresStore>> PostgresStore::Open(const std::string& uri) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    for (int i = 0; i < PoolSize; ++i) {
        pg_conn* connection = PQconnectdb(uri.c_str());
        if (PQstatus(connection) != CONNECTION_OK) {
            std::string message = PQerrorMessage(connection);
            // This connection is not in all_ yet, so the store's destructor would not close it.
            // Those opened before it are closed there.
            PQfinish(connection);
            // The connection string may hold a password: it is not repeated in the error.
            return platform::Error{"cannot connect to PostgreSQL: " + message};
        }
        store->all_.push_back(connection);
        store->idle_.push_back(connection);
    }
    // Declared after store, so on a schema failure the lease hands its connection back before the
    // store is destroyed.
    Lease lease(*store);
    // Several statements need the simple protocol; the lock is held until the schema commits.
    // Every start after the first finds the tables made: the server's notices saying so are
    // kept out of the log for this transaction only.
    Rows made{PQexec(lease.Raw(),
                     (std::string("BEGIN;SET LOCAL client_min_messages = warning;") + Schema + "COMMIT;").c_str())};
    // PQexec stops at the first statement that fails and returns that error. The transaction is
    // then left open on this connection, which is closed along with the store.
    if (!made.Ok()) return lease.Failure("schema");
    return store;
}

// Closes connections through all_, not idle_, so no lease may still be alive when the store goes.
PostgresStore::~PostgresStore() {
    for (pg_conn* connection : all_) PQfinish(connection);
}

platform::Result<std::optional<std::string>> PostgresStore::GetDocument(std::string_view name) {
    Lease db(*this);
    Rows rows = db.Read("SELECT body FROM documents WHERE name = $1", name);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<std::string>{};
    return std::optional<std::string>(rows.Text(0, 0));
}

platform::Status PostgresStore::PutDocument(std::string_view name, std::string_view body) {
    Lease db(*this);
    return db.Run(
        "INSERT INTO documents (name, body) VALUES ($1, $2) "
        "ON CONFLICT (name) DO UPDATE SET body = EXCLUDED.body, updated_at = now()",
        name, body);
}

// All events are stored or none, so a caller that gets an error can send the batch again without
// doubling part of it, unless the error came from the commit itself.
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
    Rows rows = db.Read("SELECT COUNT(*) FROM analytics_events");
    if (!rows.Ok()) return db.Failure("read");
    // COUNT yields exactly one row even for an empty table, so no row check is needed.
    return rows.Int(0, 0);
}

// A uid already present breaks the primary key and is returned as an error.
platform::Status PostgresStore::CreateUser(std::string_view uid, std::int64_t now) {
    Lease db(*this);
    return db.Run("INSERT INTO users (uid, created_at) VALUES ($1, $2)", uid, now);
}

platform::Result<std::optional<UserRecord>> PostgresStore::GetUser(std::string_view uid) {
    Lease db(*this);
    Rows rows = db.Read("SELECT uid, display_name FROM users WHERE uid = $1", uid);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<UserRecord>{};
    return std::optional<UserRecord>(UserRecord{rows.Text(0, 0), rows.Text(0, 1)});
}

// An unknown uid changes no row and still succeeds.
platform::Status PostgresStore::SetDisplayName(std::string_view uid, std::string_view name) {
    Lease db(*this);
    return db.Run("UPDATE users SET display_name = $2 WHERE uid = $1", uid, name);
}

// Removes the account with its tokens, transfer and recorded failures, or nothing if a step fails.
// Analytics events are kept. An unknown uid succeeds.
platform::Status PostgresStore::DeleteUser(std::string_view uid) {
    Lease db(*this);
    return db.Transaction([&]() -> platform::Status {
        // The account is locked first, in the order guesses lock (see GuessTransfer).
        for (const char* sql : {"SELECT 1 FROM users WHERE uid = $1 FOR UPDATE", "DELETE FROM tokens WHERE uid = $1",
                                "DELETE FROM transfers WHERE uploader_uid = $1",
                                "DELETE FROM caller_failures WHERE uid = $1", "DELETE FROM users WHERE uid = $1"})
            if (auto status = db.Run(sql, uid); !status) return status;
        return {};
    });
}

// The kind is stored as its number, so renumbering TokenKind would change the meaning of rows
// already saved.
platform::Status PostgresStore::PutToken(std::string_view tokenHash, std::string_view uid, TokenKind kind,
                                         std::int64_t expiresAt) {
    Lease db(*this);
    return db.Run("INSERT INTO tokens (token_hash, uid, kind, expires_at) VALUES ($1, $2, $3, $4)", tokenHash, uid,
                  static_cast<int>(kind), expiresAt);
}

// The expiry moment itself counts as expired: a token with expires_at 1000 is found at 999 and not
// at 1000. Prune uses the matching <=, so it removes no token that could still be found.
platform::Result<std::optional<std::string>> PostgresStore::FindTokenUser(std::string_view tokenHash, TokenKind kind,
                                                                          std::int64_t now) {
    Lease db(*this);
    Rows rows = db.Read("SELECT uid FROM tokens WHERE token_hash = $1 AND kind = $2 AND expires_at > $3", tokenHash,
                        static_cast<int>(kind), now);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<std::string>{};
    return std::optional<std::string>(rows.Text(0, 0));
}

platform::Status PostgresStore::DeleteToken(std::string_view tokenHash) {
    Lease db(*this);
    return db.Run("DELETE FROM tokens WHERE token_hash = $1", tokenHash);
}

// Replaces the uploader's transfer. False means that the id is held by another live transfer; the
// deletion of the uploader's earlier one is committed even then.
platform::Result<bool> PostgresStore::PutTransfer(const TransferRecord& t, std::int64_t now) {
    Lease db(*this);
    bool inserted = false;
    auto status = db.Transaction([&]() -> platform::Status {
        // Must come before the insert: the uploader's old row would break the UNIQUE on
        // uploader_uid, and an expired row could still occupy the id.
        if (auto s = db.Run("DELETE FROM transfers WHERE expires_at <= $1 OR uploader_uid = $2", now, t.uploaderUid);
            !s)
            return s;
        Rows rows = db.Query(
            "INSERT INTO transfers (id, uploader_uid, password_hash, salt, data, data_version, expires_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO NOTHING",
            t.id, t.uploaderUid, t.passwordHash, t.salt, t.data, t.dataVersion, t.expiresAt);
        if (!rows.Ok()) return db.Failure("write");
        // ON CONFLICT DO NOTHING is a success with 0 rows affected, so the count tells a taken id
        // from a stored transfer.
        inserted = rows.Affected() == 1;
        return {};
    });
    if (!status) return status;
    return inserted;
}

platform::Result<std::optional<TransferRecord>> PostgresStore::GetTransfer(std::string_view id, std::int64_t now) {
    Lease db(*this);
    Rows rows = db.Read(
        "SELECT id, uploader_uid, password_hash, salt, data, data_version, expires_at, wrong_attempts "
        "FROM transfers WHERE id = $1 AND expires_at > $2",
        id, now);
    if (!rows.Ok()) return db.Failure("read");
    if (rows.Count() == 0) return std::optional<TransferRecord>{};
    return std::optional<TransferRecord>(TransferFromRow(rows));
}

// The delete is also the test: of two calls racing for one transfer, only one sees a row affected
// and gets true. Expiry is not checked here. Query is used because a repeat after a lost
// connection could find the row already gone and report false.
platform::Result<bool> PostgresStore::TakeTransfer(std::string_view id, std::string_view uploaderUid) {
    Lease db(*this);
    Rows rows = db.Query("DELETE FROM transfers WHERE id = $1 AND uploader_uid = $2", id, uploaderUid);
    if (!rows.Ok()) return db.Failure("write");
    return rows.Affected() == 1;
}

platform::Result<bool> PostgresStore::HasLiveTransfer(std::string_view uploaderUid, std::int64_t now) {
    Lease db(*this);
    Rows rows = db.Read("SELECT 1 FROM transfers WHERE uploader_uid = $1 AND expires_at > $2", uploaderUid, now);
    if (!rows.Ok()) return db.Failure("read");
    return rows.Count() > 0;
}

// Checks one guess and records it if wrong, in one transaction, so parallel guesses cannot slip
// past the limits. An empty outcome.transfer covers a wrong guess, an unknown or expired id and a
// reached limit alike; callerFailures tells the caller how close it is to its own limit.
platform::Result<GuessOutcome> PostgresStore::GuessTransfer(std::string_view id, std::string_view caller,
                                                            std::int64_t now, const GuessLimits& limits,
                                                            const std::function<bool(const TransferRecord&)>& matches) {
    Lease db(*this);
    GuessOutcome outcome;
    bool counted = false;
    auto status = db.Transaction([&]() -> platform::Status {
        // The caller's account row stands for its failures (new rows cannot be locked), and the
        // transfer's row for its count: guesses of one caller, or at one transfer, wait here for
        // each other. Every path locks the account before the transfer, so none deadlocks.
        if (!db.Query("SELECT 1 FROM users WHERE uid = $1 FOR UPDATE", caller).Ok()) return db.Failure("read");
        // Counted after the account lock is held, so under PostgreSQL's default isolation it
        // includes failures committed by the guess this one waited for.
        Rows failures =
            db.Query("SELECT COUNT(*) FROM caller_failures WHERE uid = $1 AND at > $2", caller, limits.callerSince);
        if (!failures.Ok()) return db.Failure("read");
        outcome.callerFailures = static_cast<int>(failures.Int(0, 0));
        // With a limit of 10, a caller with 9 failures may guess once more and, if wrong, gets 10
        // back. The next guess stops here, adding no failure and never looking at the transfer.
        if (outcome.callerFailures >= limits.maxWrongPerCaller) return {};
        Rows rows = db.Query(
            "SELECT id, uploader_uid, password_hash, salt, data, data_version, expires_at, wrong_attempts "
            "FROM transfers WHERE id = $1 AND expires_at > $2 FOR UPDATE",
            id, now);
        if (!rows.Ok()) return db.Failure("read");
        std::optional<TransferRecord> transfer;
        if (rows.Count() > 0) transfer = TransferFromRow(rows);
        // A transfer that has used up its wrong attempts is not compared at all, so even the right
        // answer fails from then on.
        const bool checked = transfer && transfer->wrongAttempts < limits.maxWrongPerTransfer;
        // The callback runs with both row locks and the connection held, so it should be quick and
        // not call back into the store. A match records nothing and leaves the transfer in place
        // for TakeTransfer.
        if (checked && matches(*transfer)) {
            outcome.transfer = std::move(transfer);
            return {};
        }
        // Guesses at unknown, expired or exhausted transfers count against the caller too; only a
        // transfer that was really compared has its own count raised.
        if (auto s = db.Run("INSERT INTO caller_failures (uid, at) VALUES ($1, $2)", caller, now); !s) return s;
        if (checked)
            if (auto s = db.Run("UPDATE transfers SET wrong_attempts = wrong_attempts + 1 WHERE id = $1", id); !s)
                return s;
        counted = true;
        return {};
    });
    if (!status) return status;
    // The count was read before this guess's failure was inserted, so it is added once the commit
    // has succeeded.
    if (counted) ++outcome.callerFailures;
    return outcome;
}

// Returns the rows removed from all four tables together. If a statement fails, the deletions
// before it stay and only the error is returned.
platform::Result<std::int64_t> PostgresStore::Prune(std::int64_t now, std::int64_t usersBefore,
                                                    std::int64_t failuresBefore) {
    Lease db(*this);
    std::int64_t removed = 0;
    // Each statement commits alone, so a prune holds no lock across tables.
    for (auto [sql, value] :
         {std::pair{"DELETE FROM tokens WHERE expires_at <= $1", now},
          std::pair{"DELETE FROM transfers WHERE expires_at <= $1", now},
          std::pair{"DELETE FROM caller_failures WHERE at <= $1", failuresBefore},
          std::pair{"DELETE FROM users WHERE created_at <= $1 "
                    "AND NOT EXISTS (SELECT 1 FROM tokens WHERE tokens.uid = users.uid) "
                    "AND NOT EXISTS (SELECT 1 FROM transfers WHERE transfers.uploader_uid = users.uid)",
                    usersBefore}}) {
        // The order matters: users go last, so an old account whose only token expired is removed
        // in the same pass. With now 500 and usersBefore 200, a user created at 100 whose token
        // expired at 500 loses the token first and then no longer has one to keep the account.
        Rows rows = db.Query(sql, value);
        if (!rows.Ok()) return db.Failure("write");
        removed += rows.Affected();
    }
    return removed;
}

}  // namespace server
