#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/base/Result.h"
#include "server/ServerStore.h"

namespace httplib {
class Server;
}

namespace server {

// The backend and support site on one HTTP listener:
//   GET  <hostPath>/version.json, <hostPath>/kiyaku.json   the terms documents
//   POST /v1/analytics/events                              analytics ingestion (202, 400, 413, 415)
// Requests are served by a pool of worker threads; the store is the only shared state.
class BackendServer {
public:
    struct Options {
        std::string hostPath = "/bxp";
        // Larger bodies are refused with 413 before they are read whole.
        size_t maxBodyBytes = 256 * 1024;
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

    std::shared_ptr<ServerStore> store_;
    Options options_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    std::string baseUrl_;
};

}  // namespace server
