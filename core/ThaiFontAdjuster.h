#pragma once

#include <string>
#include <string_view>

namespace core {

// Moves Thai tone marks and vowel signs onto the shifted glyphs (U+F700 to U+F71A) of the Thai
// font, since labels place marks without shaping.
class ThaiFontAdjuster {
public:
    static std::string Adjust(std::string_view text);
    static std::u32string Adjust(std::u32string_view text);
};

}  // namespace core
