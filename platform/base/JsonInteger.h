#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace platform {

// A whole number read from outside text, or no value. nlohmann's get<int>() converts whatever the
// number is: a float beyond the target's range is undefined behaviour, and a large unsigned one
// wraps. Files and answers are read through this instead, so damage is refused, not made up.
template <class Json>
std::optional<std::int64_t> JsonInteger(const Json& value, std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                        std::int64_t max = std::numeric_limits<std::int64_t>::max()) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned()) {
        const auto v = value.template get<std::uint64_t>();
        if (max < 0 || v > static_cast<std::uint64_t>(max) || static_cast<std::int64_t>(v) < min) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    const auto v = value.template get<std::int64_t>();
    if (v < min || v > max) return std::nullopt;
    return v;
}

}  // namespace platform
