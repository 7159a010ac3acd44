#pragma once

#include <utility>
#include <variant>

#include "platform/net/HttpError.h"
#include "platform/net/HttpResponse.h"

namespace platform::net {

// What a request came to: a response, or an error that says why there is none.
class HttpResult {
public:
    HttpResult(HttpResponse response) : state_(std::move(response)) {}
    HttpResult(HttpError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const HttpResponse& response() const { return std::get<0>(state_); }
    const HttpError& error() const { return std::get<1>(state_); }

private:
    std::variant<HttpResponse, HttpError> state_;
};

}  // namespace platform::net
