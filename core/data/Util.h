#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Random.h"
#include "platform/base/Result.h"

namespace core {
struct PlayerData;
}

// Helpers shared by every screen: the table reader, stored dates, ages and colours. The text
// helpers of the same namespace are in core/text/UtilText.h.
namespace Util {

// File extension of the table assets under "Data/".
inline constexpr std::string_view TableExtension = ".txt";
// Bits 62 and 63 of a stored date hold its kind; UTC is 01.
inline constexpr int64_t UtcKindBit = int64_t{1} << 62;

// The table asset at `path` ("Data/CritterData") wrapped as {"list": <the asset's text>}, ready
// to be read into a list record; nothing when the asset does not exist or cannot be read.
std::optional<std::string> GetJsonText(std::string_view path);

// The stored form of a date: the decimal text of its ticks plus the kind in bits 62-63. A UTC
// date is ticks + 2^62. A local date is converted to UTC first, so stored dates are always UTC.
std::string DateTimeToBinary(platform::DateTime date);
// Parses a stored date. Kind 01 gives a UTC date, 00 an unspecified one; a local-kind value
// (10 or 11, written by other code) holds UTC ticks and is returned converted to local time.
// Text that is not a whole number, or ticks outside the calendar, is an error.
platform::Result<platform::DateTime> BinaryToDateTime(std::string_view text);
// Adds the local time zone's offset at the present moment (not at the given date). The app
// checks at start-up that the offset can be read; should it fail later, UTC is used and logged.
platform::DateTime UTCToLocal(platform::DateTime utc);
platform::Result<platform::DateTime> ParseUTCBinaryToLocalDate(std::string_view text);

// Whole years from the record's birth date (midnight) to the local present; never below 0. The
// birthday counts as come when the present, moved into the birth year, is not before the birth.
int32_t GetAge(const core::PlayerData& player);

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// "#" with 3, 4, 6 or 8 hexadecimal digits (short forms repeat each digit; alpha 1 when
// absent). Anything else gives transparent black (0, 0, 0, 0).
Color ParseHtmlColorString(std::string_view text);

// Shuffles in place: for each index i in turn, j is drawn from the whole list (not only from i
// on) and the two are exchanged. Orders are therefore not all equally likely; the game's picks
// and their tuning are made with this draw, so it stays. Draws come from the logic stream, so
// scripted tests see fixed orders.
template <class T>
std::vector<T>& Shuffle(std::vector<T>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        const auto j = static_cast<size_t>(platform::Random::Logic().Range(0, static_cast<int>(list.size())));
        std::swap(list[i], list[j]);
    }
    return list;
}

}  // namespace Util
