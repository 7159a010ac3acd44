/*
 * Walks the text once and picks a glyph for each mark from its neighbours. Neighbours are read
 * from the input, not the output, so glyphs already replaced do not disturb later tests.
 */
#include "core/ThaiFontAdjuster.h"

#include "platform/base/Utf8.h"

namespace core {
namespace {

bool IsToneMark(char32_t c) { return c >= 0x0E48 && c <= 0x0E4C; }
bool IsLowerVowel(char32_t c) { return c >= 0x0E38 && c <= 0x0E3A; }
bool IsUpperVowel(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || c == 0x0E47 || c == 0x0E4D; }
bool IsBase(char32_t c) { return (c >= 0x0E01 && c <= 0x0E30) || c == 0x0E40 || c == 0x0E41; }
bool IsAscenderBase(char32_t c) { return c == 0x0E1B || c == 0x0E1D || c == 0x0E1F || c == 0x0E2C; }
bool IsDescenderBase(char32_t c) { return c == 0x0E0E || c == 0x0E0F; }

// Call only with a character IsUpperVowel accepts; any other would fall into the default.
char32_t ShiftedUpperVowel(char32_t c) {
    switch (c) {
        case 0x0E31: return 0xF710;
        case 0x0E34: return 0xF701;
        case 0x0E35: return 0xF702;
        case 0x0E36: return 0xF703;
        case 0x0E37: return 0xF704;
        case 0x0E47: return 0xF712;
        default: return 0xF711;  // U+0E4D
    }
}

}  // namespace

std::string ThaiFontAdjuster::Adjust(std::string_view text) { return platform::Utf8::Encode(Adjust(platform::Utf8::Decode(text))); }

std::u32string ThaiFontAdjuster::Adjust(std::u32string_view t) {
    std::u32string out;
    out.reserve(t.size() + 1);
    const size_t n = t.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = t[i];
        if (IsToneMark(c) && i > 0) {
            char32_t b = t[i - 1];
            // A lower vowel may stand between base and tone mark, so the base is sought one place
            // further back.
            if (IsLowerVowel(b) && i > 1) b = t[i - 2];
            if (IsBase(b)) {
                const bool followed = i + 1 < n && (t[i + 1] == 0x0E33 || t[i + 1] == 0x0E4D);
                if (IsAscenderBase(b) && followed) {
                    // U+0E1B, U+0E48, U+0E33 becomes U+0E1B, U+F711, U+F713, U+0E32: SARA AM is
                    // split so that its ring precedes the tone. The extra step of i skips the
                    // character already written.
                    out += 0xF711;
                    out += c + (0xF713 - 0x0E48);
                    if (t[i + 1] == 0x0E33) out += 0x0E32;
                    ++i;
                    continue;
                }
                // U+0E49 becomes U+F706 on an ascender base and U+F70B on another; before SARA AM
                // or the ring, the latter keeps its plain code.
                if (IsAscenderBase(b))
                    c += 0xF705 - 0x0E48;
                else if (!followed)
                    c += 0xF70A - 0x0E48;
            }
            // With an upper vowel between, the block above left the mark alone: U+0E1B, U+0E35,
            // U+0E48 ends in U+F702, U+F713.
            if (i > 1 && IsUpperVowel(t[i - 1]) && IsAscenderBase(t[i - 2])) c = t[i] + (0xF713 - 0x0E48);
            out += c;
        } else if (IsUpperVowel(c) && i > 0 && IsAscenderBase(t[i - 1])) {
            out += ShiftedUpperVowel(c);
        } else if (IsLowerVowel(c) && i > 0 && IsDescenderBase(t[i - 1])) {
            out += c + (0xF718 - 0x0E38);
        } else if (c == 0x0E0D && i + 1 < n && IsLowerVowel(t[i + 1])) {
            // Here the base changes glyph instead, and the vowel after it keeps its plain code.
            out += 0xF70F;
        } else if (c == 0x0E10 && i + 1 < n && IsLowerVowel(t[i + 1])) {
            out += 0xF700;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace core
