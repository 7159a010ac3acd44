#pragma once

#include <string>
#include <vector>

#include "platform/net/HttpHeader.h"

namespace platform::net {

// DELETE sends no body.
enum class HttpMethod { GET, POST, DELETE };

struct HttpRequest {
    HttpMethod method = HttpMethod::GET;
    std::string url;
    std::vector<HttpHeader> headers;
    // Sent with POST.
    std::string body;
    // Sent as "Authorization: Bearer <token>" when not empty, and only to the request's own origin:
    // a redirect to another host, port or scheme drops it.
    std::string bearerToken;
    bool followRedirects = true;
};

}  // namespace platform::net
