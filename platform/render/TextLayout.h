#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Font.h"
#include "platform/render/RichText.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace platform::render {

enum class TextAlignX { Left, Center, Right };

struct TextStyle {
    FontRef font;
    int pixelSize = 36;
    // Text without a colour tag is drawn in this colour's red, green and blue; its alpha is left
    // to the draw, so fading a label does not lay its text out again.
    Color color = Color::White();
    // Spacing between baselines as a multiple of the font's line skip.
    float lineSpacing = 1.0f;
    TextAlignX alignX = TextAlignX::Left;
    // Sprites for <sprite=N>. Without a set, sprites 0 to 9 are the font's own digits.
    const std::vector<SpriteRef>* sprites = nullptr;
};

struct TextMetrics {
    float width = 0;
    float height = 0;
    int lines = 0;
};

// Lays rich text out in lines (breaking at spaces, between CJK characters, and inside a word
// only when the word alone is wider than the line) and rasterises it with SDL2_ttf. No shaping
// beyond what the font offers: callers reorder scripts that need it.
class TextLayout {
public:
    // `wrapWidth` <= 0 lays every line out at its natural width.
    static TextMetrics Measure(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth);
    // The text as RGBA pixels (rows top-down), lines aligned within the widest line.
    static PixelBuffer Rasterize(const std::vector<TextSpan>& spans, const TextStyle& style,
                                 float wrapWidth, TextMetrics* metrics = nullptr);
    // The largest size in [minSize, maxSize] at which the text fits the box (wrapping at the box
    // width when `wrap`); minSize when nothing fits.
    static int FitSize(const std::vector<TextSpan>& spans, TextStyle style, float width, float height,
                       bool wrap, int minSize, int maxSize);
};

}  // namespace platform::render
