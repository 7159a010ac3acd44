#pragma once

#include <string>
#include <string_view>

namespace core {

// Puts the Devanagari vowel sign I (U+093F) before its consonant, or before a consonant +
// virama + consonant cluster, since labels draw characters in stored order without shaping.
class HindiCorrector {
public:
    static std::string Correct(std::string_view text);
    static std::u32string Correct(std::u32string_view text);
};

}  // namespace core
