/*
 * Parses JSON text in up to two passes. The plain parse runs first; only when it fails is the text
 * scanned, its overflowing numbers replaced and the result parsed again. Text that is broken in
 * another way still comes back discarded.
 */
#include "core/save/RecordJson.h"

#include <charconv>
#include <optional>

namespace core {
namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// True for a JSON number whose magnitude no double can hold; a tiny one (1e-400) merely rounds.
bool Overflows(std::string_view token) {
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc::result_out_of_range) return false;
    // Out of range either way: the decimal exponent of the first significant digit tells which.
    const size_t exponentAt = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = token.substr(exponentAt + 1);
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        // An exponent too long even for a long long is judged by its sign alone.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec ==
            std::errc::result_out_of_range)
            return digits.front() != '-';
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return false;
    // The place of the first non-zero digit relative to the point, where 0 is the first decimal:
    // 12.5e308 gives 2 + 308 = 310, an overflow, and 0.001e-400 gives -2 - 400 = -402, a tiny
    // number.
    const long long position = first < point ? static_cast<long long>(point - first)
                                             : -static_cast<long long>(first - point) + 1;
    return position + exponent > 0;
}

// The text with every overflowing number token outside strings replaced by {}; nothing when
// there is none.
std::optional<std::string> ReplaceOverflows(std::string_view text) {
    std::optional<std::string> out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            // Strings are skipped whole so that digits in them stay as they are. The character
            // after a backslash is passed over, or an escaped quote would end the string early.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const size_t start = i;
            while (i < text.size() && IsNumberChar(text[i])) ++i;
            if (Overflows(text.substr(start, i - start))) {
                if (!out) out.emplace();
                out->append(text.substr(copied, start - copied));
                out->append("{}");
                // Marks the end of the text already dealt with: {"a":1e400,"b":2} becomes
                // {"a":{},"b":2}, its tail added after the loop.
                copied = i;
            }
        } else {
            ++i;
        }
    }
    if (out) out->append(text.substr(std::min(copied, text.size())));
    return out;
}

}  // namespace

nlohmann::json RecordJson::Parse(std::string_view text) {
    nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_discarded()) return json;
    if (std::optional<std::string> repaired = ReplaceOverflows(text))
        return nlohmann::json::parse(repaired->begin(), repaired->end(), nullptr, false);
    return json;
}

}  // namespace core
