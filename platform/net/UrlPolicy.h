#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace platform::net {

// Which URLs the app may fetch: https anywhere, plain http only on this machine (127.0.0.0/8,
// localhost, [::1]), no other scheme. Decided on curl's own parse of the URL, so the check and
// the connection cannot read one URL two ways.
class UrlPolicy {
public:
    struct Target {
        // The URL as curl normalised it; this is what gets fetched.
        std::string url;
        std::string scheme;
        std::string host;
        std::string port;
    };

    static Result<Target> Check(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
};

}  // namespace platform::net
