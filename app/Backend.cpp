#include "app/Backend.h"

#include "platform/base/Log.h"
#include "platform/net/UrlPolicy.h"
#include "server/SupportDocuments.h"

namespace app {

platform::Status Backend::CheckUrl(const std::string& url) {
    platform::Result<platform::net::UrlPolicy::Target> target = platform::net::UrlPolicy::Check(url);
    if (!target) return platform::Error{target.error()};
    return {};
}

platform::Result<std::unique_ptr<Backend>> Backend::Start(std::string configuredUrl, const std::filesystem::path& dataRoot,
                                                          const std::filesystem::path& assetRoot) {
    auto backend = std::make_unique<Backend>();
    while (!configuredUrl.empty() && configuredUrl.back() == '/') configuredUrl.pop_back();
    if (!configuredUrl.empty()) {
        if (platform::Status allowed = CheckUrl(configuredUrl); !allowed) return platform::Error{allowed.error()};
        backend->baseUrl_ = configuredUrl;
        return backend;
    }

    std::error_code error;
    std::filesystem::create_directories(dataRoot, error);
    const std::filesystem::path database = dataRoot / "backend.db";
    auto store = server::OpenServerStore(database.string());
    if (!store) return platform::Error{database.string() + ": " + store.error()};
    auto documents = server::LoadSupportDocuments(assetRoot / "Support");
    if (!documents) return platform::Error{documents.error()};
    for (const auto& [name, body] : documents.value())
        if (auto put = store.value()->PutDocument(name, body); !put) return platform::Error{put.error()};

    server::BackendServer::Options options;
    options.hostPath = SupportPath;
    backend->embedded_ = std::make_unique<server::BackendServer>(std::move(store.value()), options);
    auto port = backend->embedded_->Start("127.0.0.1", 0);
    if (!port) return platform::Error{port.error()};
    backend->baseUrl_ = backend->embedded_->BaseUrl();
    platform::Log::Info("embedded backend at " + backend->baseUrl_);
    return backend;
}

}  // namespace app
