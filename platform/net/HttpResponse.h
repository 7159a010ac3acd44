#pragma once

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpHeader.h"

namespace platform::net {

// An answer from the server, whatever its status: a 404 or a 500 is a response, not an error.
struct HttpResponse {
    long statusCode = 0;
    std::string body;
    // As received from the final server, in order.
    std::vector<HttpHeader> headers;

    // The first header of that name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const {
        for (const HttpHeader& header : headers)
            if (std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                           [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
                return header.value;
        return std::nullopt;
    }
};

}  // namespace platform::net
