#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The one UTF-8 reader of the app, so that every piece of code that sees a text (an input field,
// the label that draws it, the text fix-ups, the message compiler) agrees on what it says.
// Well-formed means the shortest form of a code point up to U+10FFFF that is not a surrogate.
// Each byte that does not start a well-formed sequence stands alone for U+FFFD.
class Utf8 {
public:
    struct Step {
        char32_t codePoint;  // U+FFFD when not valid
        size_t length;       // bytes consumed: the sequence, or the one bad byte
        bool valid;
    };

    // Reads the code point that starts at text[i] (i < text.size()).
    static Step Next(std::string_view text, size_t i);

    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codePoints);
    // Appends one code point; one that UTF-8 cannot carry goes in as U+FFFD.
    static void Append(std::string& out, char32_t codePoint);
    // The text with each malformed byte replaced by U+FFFD; well-formed text comes back as it is.
    static std::string Sanitize(std::string_view text);
    static bool IsValid(std::string_view text);
};

}  // namespace platform
