#pragma once

#include <string>

namespace platform::net {

enum class HttpErrorKind {
    // The connect or total time-out ran out.
    TIMEOUT,
    // The server could not be reached or the exchange broke off (name lookup, refused connection,
    // TLS verification, a reset, too many redirects).
    CONNECTION,
    // The URL, or a redirect's target, is not allowed: a scheme other than http and https, or
    // plain http to a host other than this machine. Nothing was sent.
    REFUSED_URL,
    // The request was aborted through its handle, or its client shut down.
    ABORTED,
    // A header or token that cannot be sent safely (line breaks, bad names). Nothing was sent.
    INVALID_REQUEST,
};

struct HttpError {
    HttpErrorKind kind;
    std::string message;
};

}  // namespace platform::net
