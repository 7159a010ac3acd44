#include "server/BackendServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "server/AnalyticsBatch.h"

namespace server {
namespace {

void Reply(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

}  // namespace

BackendServer::BackendServer(std::shared_ptr<ServerStore> store, Options options)
    : store_(std::move(store)), options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {
    InstallRoutes();
}

BackendServer::~BackendServer() { Stop(); }

void BackendServer::InstallRoutes() {
    http_->set_payload_max_length(options_.maxBodyBytes);
    // Without it small JSON answers wait for the peer's delayed acknowledgement (~40 ms each).
    http_->set_tcp_nodelay(true);
    // The app keeps one connection for its batches; closing it every few requests only makes
    // clients race the close.
    http_->set_keep_alive_max_count(100);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);

    for (const char* name : {"version.json", "kiyaku.json"}) {
        http_->Get(options_.hostPath + "/" + name, [this, name](const httplib::Request&, httplib::Response& response) {
            auto document = store_->GetDocument(name);
            if (!document) {
                platform::Log::Error("server: " + document.error());
                return Reply(response, 500, {{"error", "storage unavailable"}});
            }
            if (!document.value()) return Reply(response, 404, {{"error", "no such document"}});
            response.set_content(*document.value(), "application/json");
        });
    }

    http_->Post("/v1/analytics/events", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Content-Type").rfind("application/json", 0) != 0)
            return Reply(response, 415, {{"error", "expected application/json"}});
        auto batch = ParseAnalyticsBatch(request.body);
        if (!batch) return Reply(response, 400, {{"error", batch.error()}});
        if (auto status = store_->AppendEvents(batch.value()); !status) {
            platform::Log::Error("server: " + status.error());
            return Reply(response, 503, {{"error", "storage unavailable"}});
        }
        Reply(response, 202, {{"accepted", batch.value().size()}});
    });
}

platform::Result<int> BackendServer::Start(const std::string& address, int port) {
    if (thread_.joinable()) return platform::Error{"server already started"};
    const int bound = port == 0 ? http_->bind_to_any_port(address) : (http_->bind_to_port(address, port) ? port : -1);
    if (bound <= 0) return platform::Error{"cannot listen on " + address + ":" + std::to_string(port)};
    const bool v6 = address.find(':') != std::string::npos;
    baseUrl_ = "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(bound);
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return bound;
}

void BackendServer::Stop() {
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

}  // namespace server
