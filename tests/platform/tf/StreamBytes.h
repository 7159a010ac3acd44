#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Builders for hand-made message streams in tests.
namespace tf_testing {

using Bytes = std::vector<uint8_t>;

// UTF-16LE bytes of the given code units.
inline Bytes Units(std::initializer_list<uint16_t> units) {
    Bytes out;
    for (uint16_t u : units) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace tf_testing
