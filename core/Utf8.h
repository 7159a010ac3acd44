#pragma once

#include <string>
#include <string_view>

namespace core {

// UTF-8 <-> code points for the text fix-ups. Malformed bytes decode as U+FFFD.
class Utf8 {
public:
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view codePoints);
    static void Append(std::string& out, char32_t codePoint);
};

}  // namespace core
