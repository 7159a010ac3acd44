/*
 * Splits label markup into a flat list of spans in one pass from left to right. Plain characters
 * gather in a pending buffer, which a recognised tag flushes before it changes the colour or adds
 * a sprite, so text keeps the colour it was read under. Open colours form a stack whose top
 * colours the next span. A tag that does not parse falls through to the plain-character path.
 */
#include "platform/render/RichText.h"

#include <cctype>

namespace platform::render {

namespace {

// The prefix must be given in lower case, because only the text is lowered before comparing.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHexColor(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    // Alpha starts at 255 for the six-digit form: "ff8000" gives 255, 128, 0, 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int hi = HexValue(digits[i]), lo = HexValue(digits[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return Color::FromRgba255(bytes[0], bytes[1], bytes[2], bytes[3]);
}

struct SpriteTag {
    int index;
    bool tint;
};

std::optional<SpriteTag> ParseSpriteTag(std::string_view body) {
    // body is what follows "<sprite=" up to the closing ">".
    size_t i = 0;
    int index = 0;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
        index = index * 10 + (body[i] - '0');
        // Checked after each digit, so a long run of digits is refused before the int can
        // overflow.
        if (index > 100000) return std::nullopt;
        ++i;
    }
    if (i == 0) return std::nullopt;
    std::string_view rest = body.substr(i);
    if (rest.empty()) return SpriteTag{index, false};
    if (StartsWithNoCase(rest, " tint=") && rest.size() == 7 && (rest[6] == '0' || rest[6] == '1'))
        return SpriteTag{index, rest[6] == '1'};
    return std::nullopt;
}

}  // namespace

std::vector<TextSpan> RichText::Parse(std::string_view markup) {
    std::vector<TextSpan> spans;
    std::vector<Color> colors;
    std::string pending;

    const auto currentColor = [&]() -> std::optional<Color> {
        if (colors.empty()) return std::nullopt;
        return colors.back();
    };
    const auto flush = [&] {
        if (pending.empty()) return;
        spans.push_back({std::move(pending), currentColor(), -1, false});
        // A moved-from string has no specified content, so it is cleared before more text is
        // added.
        pending.clear();
    };

    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const size_t close = markup.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = markup.substr(i, close - i + 1);
                if (StartsWithNoCase(tag, "<color=#")) {
                    // Drops the eight characters of "<color=#" and the final ">": a tag of 15
                    // characters leaves 6 digits.
                    if (auto color = ParseHexColor(tag.substr(8, tag.size() - 9))) {
                        flush();
                        colors.push_back(*color);
                        i = close + 1;
                        continue;
                    }
                } else if (tag.size() == 8 && StartsWithNoCase(tag, "</color>")) {
                    flush();
                    if (!colors.empty()) colors.pop_back();
                    i = close + 1;
                    continue;
                } else if (StartsWithNoCase(tag, "<sprite=")) {
                    if (auto sprite = ParseSpriteTag(tag.substr(8, tag.size() - 9))) {
                        flush();
                        spans.push_back({{}, currentColor(), sprite->index, sprite->tint});
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Consumes one character, not the whole failed tag, so in "<b<color=#ff0000>" the inner
        // tag is still found.
        pending.push_back(markup[i]);
        ++i;
    }
    flush();
    return spans;
}

}  // namespace platform::render
