/*
 * Gives a new player record its identifier and birth year, and pulls stored values back into
 * range. Normalize works on plain ranges and needs only the calendar and the collection count from
 * outside the record.
 */
#include "core/data/PlayerData.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <random>

#include "core/data/Catalogue.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"

namespace core {

PlayerData::PlayerData() : id(NewId()) {
    const platform::Clock& clock = platform::Clock::Current();
    platform::Result<platform::DateTime> local = clock.LocalNow();
    // Falls back to the UTC year when local time cannot be had; 2024 gives 2019.
    birthYear = (local ? local->Year() : clock.UtcNow().Year()) - 5;
}

void PlayerData::Normalize() {
    const auto atLeastZero = [](int32_t& value) { value = std::max(value, 0); };
    if (birthMonth < 1 || birthMonth > 12) birthMonth = 1;
    // Needs the month repaired above, since the day limit depends on it: day 31 in month 4 becomes
    // 30.
    birthDay = std::clamp(birthDay, 1, platform::DateTime::DaysInMonth(birthYear, birthMonth));
    if (gender < GenderHide || gender > GenderOther) gender = GenderMale;
    if (playMin < 1 || playMin > 3) playMin = DefaultPlayMin;
    // The album indexes its per-collection lists with this value.
    if (collectionCritterIndex < 1 || collectionCritterIndex >= Catalogue::CollectionCount) collectionCritterIndex = 1;
    playNum = std::clamp(playNum, 0, MaxPlayNum);
    atLeastZero(oneDaySnagNum);
    atLeastZero(sureBallNum);
    atLeastZero(advicePlayNum);
    for (int32_t& count : critterNumList) count = std::clamp(count, -1, MaxCritterNum);
    for (int32_t& shown : adviceList) atLeastZero(shown);
}

std::string PlayerData::NewId() {
    std::array<uint8_t, 16> bytes{};
    // RAND_bytes reports success with 1; on any other result random_device fills every byte
    // instead.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        std::random_device device;
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(device());
    }
    // Sets the version and variant bits of a version-4 GUID and keeps the other bits random: 0xAB
    // becomes 0x4B here, and 0xC5 becomes 0x85 in byte 8.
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
