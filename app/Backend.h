#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "server/BackendServer.h"

namespace app {

// Where the app's backend and support site live. A configured URL (--backend, or the setting
// BRIGHTBRUSH_BACKEND_URL) names a deployed server; without one the app starts the same server
// in its own process on 127.0.0.1, on a free port, with its database in the data folder and the
// support documents of the asset pack, so it works on a machine with no network at all.
class Backend {
public:
    // The support site's path on the backend, where the terms documents are served.
    static constexpr const char* SupportPath = "/bxp";

    // A configured backend must be one the HTTP client will talk to: https anywhere, plain http
    // only on this machine.
    static platform::Status CheckUrl(const std::string& url);

    static platform::Result<std::unique_ptr<Backend>> Start(std::string configuredUrl,
                                                            const std::filesystem::path& dataRoot,
                                                            const std::filesystem::path& assetRoot);

    // "http://127.0.0.1:PORT" or the configured URL, without a trailing slash.
    const std::string& BaseUrl() const { return baseUrl_; }
    std::string SupportUrl() const { return baseUrl_ + SupportPath; }
    bool IsEmbedded() const { return embedded_ != nullptr; }

private:
    std::string baseUrl_;
    std::unique_ptr<server::BackendServer> embedded_;
};

}  // namespace app
