#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"

namespace platform::render {

// One piece of parsed rich text: UTF-8 text in one colour, or one sprite glyph.
struct TextSpan {
    std::string text;
    // The tag colour; none means the label's own colour.
    std::optional<Color> color;
    // Index into the label's sprite set, or -1 for text.
    int sprite = -1;
    // A tinted sprite takes the colour of the text around it.
    bool tint = false;

    bool operator==(const TextSpan&) const = default;
};

// The label markup: <color=#RRGGBB> and <color=#RRGGBBAA> (hex digits and tag names in either
// case) open a colour run, </color> closes the innermost one (a close with none open is
// dropped), and <sprite=N> or <sprite=N tint=1> places sprite N. Anything else that looks like a
// tag is shown as it is written.
class RichText {
public:
    static std::vector<TextSpan> Parse(std::string_view markup);
};

}  // namespace platform::render
