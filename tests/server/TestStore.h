#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerStore.h"

namespace server {

// The stores the server's tests run against: SQLite always, and PostgreSQL when
// BB_TEST_POSTGRES_HOST names the socket folder of a server (scripts/test starts a throwaway one).
inline std::vector<std::string> TestStoreKinds() {
    std::vector<std::string> kinds{"sqlite"};
    if (const char* host = std::getenv("BB_TEST_POSTGRES_HOST"); host && *host) kinds.push_back("postgres");
    return kinds;
}

// A fresh, empty store of one kind for one test: a temporary SQLite file, or a database of its own
// (tests run in parallel processes), dropped at the end.
class TestStore {
public:
    explicit TestStore(const std::string& kind) {
        static std::atomic<int> counter{0};
        const std::string name = "bb_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        if (kind == "sqlite") {
            path_ = testing::TempDir() + "/" + name + ".db";
            location_ = path_;
        } else {
            host_ = std::getenv("BB_TEST_POSTGRES_HOST");
            database_ = name;
            Admin("CREATE DATABASE " + database_);
            location_ = Uri(database_);
        }
        auto opened = OpenServerStore(location_);
        if (!opened) ADD_FAILURE() << opened.error();
        else store_ = std::shared_ptr<ServerStore>(std::move(opened.value()));
    }
    ~TestStore() {
        store_.reset();
        if (!database_.empty()) Admin("DROP DATABASE IF EXISTS " + database_);
        if (!path_.empty())
            for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path_ + suffix).c_str());
    }
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    const std::shared_ptr<ServerStore>& Store() const { return store_; }

    // What a restart of the database does to this store's connections: the server ends them.
    // Returns once none is left.
    void DropConnections() const {
        const std::string which =
            "FROM pg_stat_activity WHERE datname = '" + database_ + "' AND pid <> pg_backend_pid()";
        Admin("SELECT pg_terminate_backend(pid) " + which);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            PGconn* connection = PQconnectdb(Uri("postgres").c_str());
            PGresult* result = PQexec(connection, ("SELECT COUNT(*) " + which).c_str());
            const bool gone = PQresultStatus(result) == PGRES_TUPLES_OK && std::string(PQgetvalue(result, 0, 0)) == "0";
            PQclear(result);
            PQfinish(connection);
            if (gone) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "the connections of " << database_ << " did not end";
    }
    const std::string& Location() const { return location_; }

private:
    std::string Uri(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + host_ + "&user=postgres";
    }
    void Admin(const std::string& sql) const {
        PGconn* connection = PQconnectdb(Uri("postgres").c_str());
        PGresult* result = PQexec(connection, sql.c_str());
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(connection);
        PQclear(result);
        PQfinish(connection);
    }

    std::string path_, host_, database_, location_;
    std::shared_ptr<ServerStore> store_;
};

}  // namespace server
