#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <functional>
#include <thread>

#include "platform/base/Result.h"
#include "server/AuthService.h"
#include "server/ServerStore.h"
#include "server/TransferService.h"

namespace httplib {
class Server;
}

namespace server {

// The backend and support site on one HTTP listener:
//   GET    <hostPath>/version.json, <hostPath>/kiyaku.json   the terms documents
//   POST   /v1/analytics/events                             analytics ingestion (202, 400, 413, 415)
//   POST   /v1/auth/signInAnonymously                       a new account and its tokens
//   POST   /v1/auth/token {refreshToken}                    fresh tokens (401 when the token is bad)
//   GET    /v1/auth/profile                                 {uid, displayName} of the bearer
//   DELETE /v1/auth/account                                 deletes the bearer's account
//   POST   /v1/functions/<region>/<name> {data}             a callable function: 200 {result} or
//                                                           4xx/5xx {error: {status, message}}
// Calls that act for an account take it from "Authorization: Bearer <idToken>" only. Requests are
// served by a pool of worker threads; the store is the only shared state.
class BackendServer {
public:
    struct Options {
        std::string hostPath = "/bxp";
        // Larger bodies are refused with 413 before they are read whole.
        size_t maxBodyBytes = 4 * 1024 * 1024;
        // Analytics batches are far smaller than uploaded save files.
        size_t maxAnalyticsBytes = 256 * 1024;
        // The one region the callable functions answer in.
        std::string region = "asia-northeast1";
        TransferService::Options transfers;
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

private:
    void InstallRoutes();
    void InstallAuthRoutes();

    std::shared_ptr<ServerStore> store_;
    Options options_;
    AuthService auth_;
    TransferService transfers_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::string baseUrl_;
    int listenSocket_ = -1;
    std::atomic<bool> listening_{false};
};

}  // namespace server
