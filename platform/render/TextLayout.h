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
    // Characters that no face of the font's chain has, drawn as the font's missing-glyph box.
    int missingGlyphs = 0;
    // Lines cut inside a word because the word alone is wider than the line.
    int forcedBreaks = 0;
    // Lines that start inside a phrase kept whole (a Korean word, a Japanese phrase between
    // spaces, a Thai compound between two dictionary words).
    int phraseBreaks = 0;
};

// Where a laid-out text was wrapped: for each line that starts where the line before it was cut,
// its offset in bytes into the text of the spans taken together (sprites count as no bytes).
struct TextBreaks {
    std::vector<size_t> lineStarts;
};

// One glyph as the shaper gave it, in drawing order.
struct ShapedGlyph {
    uint32_t id = 0;  // 0 is the face's missing-glyph box
    size_t byte = 0;  // where its cluster starts in the spans' text
    const FontFace* face = nullptr;
};

// Lays rich text out in lines and rasterises it. Each run of one face and one script is shaped
// by HarfBuzz with the script, its direction and the font's language; characters the font lacks
// come from its fallback faces. Lines break where ICU's line breaker for the font's language
// allows (Thai by its dictionary, Japanese by phrases), Korean words and the phrases of Japanese
// written with spaces kept whole unless one alone is wider than the line, and inside a word only
// when the word alone is wider than the line. Shaped paragraphs are cached, so measuring a text again (another
// width, a preferred height) costs only the line breaking.
class TextLayout {
public:
    // `wrapWidth` <= 0 lays every line out at its natural width.
    static TextMetrics Measure(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth,
                               TextBreaks* breaks = nullptr);
    // The glyphs of every paragraph, one after the other.
    static std::vector<ShapedGlyph> Glyphs(const std::vector<TextSpan>& spans, const TextStyle& style);
    // The text as RGBA pixels (rows top-down), lines aligned within the widest line.
    static PixelBuffer Rasterize(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth,
                                 TextMetrics* metrics = nullptr);
    // The largest size in [minSize, maxSize] at which the text fits the box (wrapping at the box
    // width when `wrap`) without breaking inside a phrase, unless that is less than three
    // quarters of the largest without cutting a word; failing that, the largest without cutting a
    // word; failing that, the largest at which it fits at all; minSize when nothing fits.
    static int FitSize(const std::vector<TextSpan>& spans, TextStyle style, float width, float height, bool wrap,
                       int minSize, int maxSize);
};

}  // namespace platform::render
