#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/Result.h"
#include "server/AuthService.h"
#include "server/HttpListener.h"
#include "server/RateLimiter.h"
#include "server/ServerStore.h"
#include "server/TransferService.h"

namespace server {

// The backend and support site on one HTTP listener:
//   GET    <hostPath>/version.json, <hostPath>/kiyaku.json   the terms documents
//   POST   /v1/analytics/events                             analytics ingestion (202, 400, 413, 415)
//   POST   /v1/auth/signInAnonymously                       a new account and its tokens
//   POST   /v1/auth/token {refreshToken}                    fresh tokens (401 when the token is bad)
//   GET    /v1/auth/profile                                 {uid, displayName} of the bearer
//                                                           (TransferService::ProfileName)
//   DELETE /v1/auth/account                                 deletes the bearer's account
//   POST   /v1/functions/<region>/<name> {data}             a callable function: 200 {result} or
//                                                           4xx/5xx {error: {status, message}}
// Calls that act for an account take it from "Authorization: Bearer <idToken>" only. Requests are
// served by a pool of worker threads; the store is the only shared state besides the rate limits.
//
// Sign-ins, password guesses ("migration", "completeMigration"), analytics events and the bytes
// uploads store are limited per client address, since a new anonymous account costs nothing (the
// upload bytes per account as well): past its limit an address is answered 429 with Retry-After.
// Behind a reverse proxy the client address is the one the proxy names (TrustedProxies). The
// limits live in this process; servers sharing one database each keep their own. Requests and
// connections are bounded as HttpListener says. Expired tokens, transfers and failures, and
// accounts nobody can sign in to any more, are pruned at start and then on a schedule.
class BackendServer {
public:
    struct Options {
        std::string hostPath = "/bxp";
        // Larger bodies are refused with 413 as soon as they are known to be larger.
        size_t maxBodyBytes = 4 * 1024 * 1024;
        // Analytics batches are far smaller than uploaded save files.
        size_t maxAnalyticsBytes = 256 * 1024;
        // The one region the callable functions answer in.
        std::string region = "asia-northeast1";
        TransferService::Options transfers;
        // Per client address; none turns a limit off. Generous enough for many households
        // behind one address, far below a flood.
        std::optional<RateLimiter::Rate> signInRate = RateLimiter::Rate{30, 0.5};
        std::optional<RateLimiter::Rate> guessRate = RateLimiter::Rate{20, 1.0 / 60};
        // Charged per event; the burst holds the largest batch.
        std::optional<RateLimiter::Rate> analyticsRate = RateLimiter::Rate{2000, 50};
        // Bytes of uploaded save files, a day's worth that comes back over 24 hours: a real save
        // file is about 100 KB, and every upload is kept for days.
        std::optional<RateLimiter::Rate> uploadBytesPerAddress = RateLimiter::Rate::Daily(64 * 1024 * 1024);
        std::optional<RateLimiter::Rate> uploadBytesPerAccount = RateLimiter::Rate::Daily(16 * 1024 * 1024);
        HttpListener::Limits http;
        // Whose forwarded client addresses are believed; none by default.
        TrustedProxies proxies;
        std::chrono::milliseconds pruneInterval = std::chrono::hours(1);
        // Seconds since the Unix epoch; tests move it.
        std::function<std::int64_t()> now;
    };

    BackendServer(std::shared_ptr<ServerStore> store, Options options);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // Binds and starts serving on a thread of its own; port 0 takes a free port. Returns the port.
    platform::Result<int> Start(const std::string& address, int port);
    void Stop();

    // "http://127.0.0.1:PORT" once started.
    const std::string& BaseUrl() const { return baseUrl_; }
    // Where the app finds the terms documents: BaseUrl() + hostPath.
    std::string SupportUrl() const { return baseUrl_ + options_.hostPath; }

    // Accounts younger than this are never pruned: a sign-in makes the account before its tokens.
    static constexpr std::int64_t UserGraceSeconds = 24 * 3600;

private:
    void InstallRoutes();
    void InstallAuthRoutes();
    // Spends `cost` of the key (the request's client address, or an account); false after
    // answering 429 when over the limit.
    bool Admit(RateLimiter* limiter, const std::string& key, httplib::Response& response, double cost);
    std::string ClientAddress(const httplib::Request& request) const;
    void PruneOnSchedule();

    std::shared_ptr<ServerStore> store_;
    Options options_;
    AuthService auth_;
    TransferService transfers_;
    std::unique_ptr<RateLimiter> signIns_, guesses_, analytics_, addressUploads_, accountUploads_;
    std::unique_ptr<HttpListener> http_;
    std::thread thread_;
    std::thread pruner_;
    std::mutex pruneMutex_;
    std::condition_variable pruneWake_;
    bool stopping_ = false;
    std::string baseUrl_;
    int listenSocket_ = -1;
    std::atomic<bool> listening_{false};
};

}  // namespace server
