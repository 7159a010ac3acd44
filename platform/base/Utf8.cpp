/*
 * Reads and writes UTF-8 and repairs malformed text, keeping no state between calls. Decode,
 * Sanitize and IsValid walk the bytes through Next and advance by the length it reports, which is
 * at least 1 even for a bad byte, so their loops end on any input. Encode and Sanitize build their
 * output through Append.
 */
#include "platform/base/Utf8.h"

namespace platform {

Utf8::Step Utf8::Next(std::string_view text, size_t i) {
    constexpr Step bad{U'\uFFFD', 1, false};
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {lead, 1, true};
    size_t length;
    char32_t minimum;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        return bad;
    }
    // i is below text.size(), so the subtraction cannot wrap. A sequence cut short by the end of
    // the text is bad.
    if (text.size() - i < length) return bad;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Only the lead is consumed here, so the byte that broke the sequence is read again as a
        // possible lead: E2 41 gives U+FFFD, then 'A'.
        if ((next & 0xC0) != 0x80) return bad;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
    return {cp, length, true};
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        out += step.codePoint;
        i += step.length;
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size() * 3);
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Must come before the size is chosen, so that the replacement goes out as its three bytes EF
    // BF BD.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8::Sanitize(std::string_view text) {
    if (IsValid(text)) return std::string(text);
    std::string out;
    // A bad byte grows from one byte to three, so the 8 spare bytes cover four of them before the
    // string has to grow.
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        if (step.valid) {
            out.append(text.substr(i, step.length));
        } else {
            Append(out, step.codePoint);
        }
        i += step.length;
    }
    return out;
}

bool Utf8::IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Step step = Next(text, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

}  // namespace platform
