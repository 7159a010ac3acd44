/*
 * Gives a new player record a random id and a default birth year five years back, so 2024 gives
 * 2019.
 */
#include "core/PlayerData.h"

#include <array>
#include <random>

#include <openssl/rand.h>

#include "platform/base/Clock.h"

namespace core {

PlayerData::PlayerData() : id(NewId()) {
    const platform::Clock& clock = platform::Clock::Current();
    // If the local time cannot be had, the UTC year serves.
    platform::Result<platform::DateTime> local = clock.LocalNow();
    birthYear = (local ? local->Year() : clock.UtcNow().Year()) - 5;
}

std::string PlayerData::NewId() {
    std::array<uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // Without this fallback a failed RAND_bytes could leave an all-zero id, shared between
        // players.
        std::random_device device;
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
    }
    // Sets the UUID version 4 and variant bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF
    // below.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (uint8_t b : bytes) {
        text.push_back(Hex[b >> 4]);
        text.push_back(Hex[b & 0x0F]);
    }
    return text;
}

}  // namespace core
