/*
 * Turns stored or authored text into values the game uses, and dates back into text. The date
 * functions share one layout, ticks in the low 62 bits and the kind in the top two, and one time
 * zone offset, read at the moment of each call. Writing a local date subtracts that offset and
 * reading to local time adds it, so the pair cancels only while the offset stays the same. Ages,
 * colours and the table wrapper stand apart from this.
 */
#include "core/data/Util.h"

#include <algorithm>
#include <charconv>

#include "core/data/PlayerData.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace Util {
namespace {

using platform::DateKind;
using platform::DateTime;

constexpr int64_t KindMask = int64_t{3} << 62;
constexpr int64_t TicksMask = ~KindMask;

int64_t PresentOffsetTicks() {
    platform::Result<int64_t> offset = platform::Clock::Current().LocalOffsetTicks();
    if (!offset) {
        platform::Log::Warning("the local time zone is unknown (" + offset.error() + "); using UTC");
        return 0;
    }
    return *offset;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> GetJsonText(std::string_view path) {
    std::string key(path);
    key += TableExtension;
    platform::Result<std::string> text = platform::assets::AssetStore::Shared().ReadText(key);
    if (!text) return std::nullopt;
    std::string wrapped;
    // The 9 extra bytes are the 8 of the opening {"list": and the closing brace.
    wrapped.reserve(text->size() + 9);
    wrapped += "{\"list\":";
    wrapped += *text;
    wrapped += '}';
    return wrapped;
}

std::string DateTimeToBinary(DateTime date) {
    switch (date.Kind()) {
        case DateKind::Utc: return std::to_string(date.Ticks() | UtcKindBit);
        case DateKind::Local: return std::to_string((date.Ticks() - PresentOffsetTicks()) | UtcKindBit);
        case DateKind::Unspecified: break;
    }
    // An unspecified date keeps its ticks and kind bits 00, with no conversion, so it reads back
    // as unspecified.
    return std::to_string(date.Ticks());
}

platform::Result<DateTime> BinaryToDateTime(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts a minus sign, which values with bit 63 set need. Stopping before the end
    // means there are trailing characters.
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || at != end) return platform::Error{"not a stored date: \"" + std::string(text) + "\""};
    const int64_t ticks = value & TicksMask;
    // The mask has cleared bits 62 and 63, so ticks cannot be negative and only the upper bound
    // needs a check.
    if (ticks > DateTime::MaxTicks) return platform::Error{"a stored date outside the calendar"};
    switch ((static_cast<uint64_t>(value) >> 62) & 3) {
        case 0: return DateTime(ticks, DateKind::Unspecified);
        case 1: return DateTime(ticks, DateKind::Utc);
        default: return UTCToLocal(DateTime(ticks, DateKind::Utc));
    }
}

DateTime UTCToLocal(DateTime utc) { return DateTime(utc.Ticks() + PresentOffsetTicks(), DateKind::Local); }

platform::Result<DateTime> ParseUTCBinaryToLocalDate(std::string_view text) {
    platform::Result<DateTime> utc = BinaryToDateTime(text);
    if (!utc) return utc;
    return UTCToLocal(*utc);
}

int32_t GetAge(const core::PlayerData& player) {
    const platform::Clock& clock = platform::Clock::Current();
    platform::Result<DateTime> local = clock.LocalNow();
    const DateTime now = local ? *local : clock.UtcNow();
    const DateTime birth = DateTime::FromCivil(player.birthYear, player.birthMonth, player.birthDay);
    // For a birth on 10 June 2015 and a present of 5 March 2024 this gives 9; moved into 2015, 5
    // March lies before 10 June, so the age drops to 8.
    int32_t age = now.Year() - birth.Year();
    // The present moved into the birth year: the birthday has not come yet when the birth lies
    // after it. A present of 29 February has no day in a common birth year and counts as
    // 28 February there, so someone born on 29 February turns a year older on 1 March in common
    // years.
    const int day = std::min(now.Day(), DateTime::DaysInMonth(birth.Year(), now.Month()));
    const DateTime nowInBirthYear =
        DateTime::FromCivil(birth.Year(), now.Month(), day, now.Hour(), now.Minute(), now.Second());
    if (birth.Ticks() > nowInBirthYear.Ticks()) --age;
    return age < 0 ? 0 : age;
}

Color ParseHtmlColorString(std::string_view text) {
    if (text.size() < 4 || text.front() != '#') return {};
    std::string_view digits = text.substr(1);
    int values[8];
    // Longer text stops at the 8 slots of `values` and is turned down by the switch on its length.
    for (size_t i = 0; i < digits.size() && i < 8; ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return {};
    }
    int channels[4] = {0, 0, 0, 255};
    switch (digits.size()) {
        case 3:
        case 4:
            // Multiplying by 17 repeats the digit: A is 10, and 10 * 17 = 170 is AA. With three
            // digits alpha keeps its 255.
            for (size_t i = 0; i < digits.size(); ++i) channels[i] = values[i] * 17;
            break;
        case 6:
        case 8:
            for (size_t i = 0; i < digits.size() / 2; ++i) channels[i] = values[2 * i] * 16 + values[2 * i + 1];
            break;
        default: return {};
    }
    return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
}

}  // namespace Util
