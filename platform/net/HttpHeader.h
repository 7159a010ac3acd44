/*
 * Holds one header; equality compares name and value exactly, case included.
 */
#pragma once

#include <string>

namespace platform::net {

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

}  // namespace platform::net
