#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpHeader.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpRequestHandle.h"
#include "platform/net/HttpResult.h"

namespace platform::net {

// HTTP through libcurl. Requests run side by side on the client's one network thread, so a slow
// server never holds up the frame loop or the worker pool; each request's callback runs on the
// main thread (MainThread::Post) exactly once, with a response or an error.
//
// Safety rules, applied before anything is sent: only http and https; plain http only to this
// machine (UrlPolicy), checked again for every redirect, and never through a proxy; TLS
// certificates and host names are always verified; a bearer token goes only to the request's
// own origin.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResult&)>;

    struct Options {
        std::chrono::milliseconds connectTimeout{10'000};
        // For the whole request, redirects included.
        std::chrono::milliseconds totalTimeout{60'000};
        int maxRedirects = 5;
        std::string userAgent = "Brightbrush";
    };

    HttpClient();
    explicit HttpClient(Options options);
    // Aborts what is still running; those callbacks report ABORTED.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestHandle Send(HttpRequest request, Callback onDone);
    HttpRequestHandle Get(std::string url, Callback onDone, std::vector<HttpHeader> headers = {},
                          std::string bearerToken = {});
    // POSTs `json` as "application/json" (unless the headers name another content type).
    HttpRequestHandle PostJson(std::string url, std::string json, Callback onDone, std::vector<HttpHeader> headers = {},
                               std::string bearerToken = {});

    const Options& GetOptions() const { return options_; }

    struct Core;

private:
    Options options_;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace platform::net
