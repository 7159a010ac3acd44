// What every fuzz target does first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Log.h"

namespace fuzz {

// Every input is damage of some kind, and the readers log each one: the log stays quiet.
inline void QuietLog() {
    static const bool quiet = [] {
        platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
}

// A target that reads several kinds of input takes the kind from the first byte.
struct Selected {
    uint8_t kind = 0;
    std::string body;
};
inline std::optional<Selected> Select(const uint8_t* data, size_t size) {
    if (size == 0) return std::nullopt;
    return Selected{data[0], std::string(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

}  // namespace fuzz
