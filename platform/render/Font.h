#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"

typedef struct hb_font_t hb_font_t;

namespace platform::assets {
class AssetStore;
}

namespace platform::render {

// One rasterised glyph placed relative to the pen on the baseline: an 8-bit coverage mask drawn
// in the text's colour, or for a colour glyph (an emoji) its own premultiplied RGBA pixels.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;  // from the pen to the mask's left edge
    int top = 0;   // from the baseline up to the mask's top edge
    std::vector<uint8_t> coverage;
    std::vector<uint8_t> rgba;  // colour glyphs only, rows top-down
};

// Line metrics of a face at one pixel size, in pixels.
struct FaceMetrics {
    float ascent = 0;
    float height = 0;
    float lineSkip = 0;
};

// One face of a font file (a TTF/OTF, or one face of a .ttc collection): HarfBuzz shapes with it
// and FreeType rasterises its glyphs. Faces are shared by file and face index; each pixel size and
// each glyph drawn at it are made once and kept with the face.
class FontFace {
public:
    static Result<std::shared_ptr<FontFace>> Open(const std::filesystem::path& path, int faceIndex);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    int FaceIndex() const { return faceIndex_; }
    // A number no other face gets, for caches keyed by face.
    uint64_t Serial() const { return serial_; }

    bool HasGlyph(char32_t codepoint) const;
    // Its glyphs are pictures in colour (colour bitmaps or colour layers).
    bool IsColor() const;
    // The HarfBuzz font at a pixel size (clamped to 1..512), positions in 1/64 pixel.
    hb_font_t* ShapingFont(int pixelSize) const;
    FaceMetrics Metrics(int pixelSize) const;
    // The glyph's mask at a pixel size; null when FreeType cannot draw it. A face of fixed-size
    // colour bitmaps draws from its nearest size, scaled to this one.
    const GlyphBitmap* Glyph(int pixelSize, uint32_t glyphId) const;

private:
    struct Impl;
    FontFace(std::filesystem::path path, int faceIndex, std::unique_ptr<Impl> impl);

    std::filesystem::path path_;
    int faceIndex_;
    uint64_t serial_;
    std::unique_ptr<Impl> impl_;
};

using FaceRef = std::shared_ptr<FontFace>;

// A font as labels use it: its own face first, then, for a font made for a language, the fonts
// that fontconfig finds for that language which cover what the face lacks, and the desktop's
// emoji font for emoji, opened only when a text needs them. The language (a BCP 47 tag such as "ja" or "zh-TW", empty
// for none) also tells the shaper and the line breaker which rules to follow.
class Font {
public:
    static Result<std::shared_ptr<Font>> Load(const assets::AssetStore& store, std::string_view key, int faceIndex = 0);
    static Result<std::shared_ptr<Font>> LoadFile(const std::filesystem::path& path, int faceIndex = 0);
    // The desktop's font for the language as fontconfig resolves "sans-serif" for it, with its
    // fallbacks; the desktop's default font without a language.
    static Result<std::shared_ptr<Font>> System(std::string_view language = {});

    // This font's face, then the fallbacks fontconfig gives for the language.
    std::shared_ptr<Font> WithFallbacks(std::string_view language) const;

    const std::filesystem::path& Path() const { return primary_->Path(); }
    int FaceIndex() const { return primary_->FaceIndex(); }
    const std::string& Language() const { return language_; }
    uint64_t Serial() const { return serial_; }
    const FontFace& Primary() const { return *primary_; }

    // True when the face or one of its fallbacks has the character.
    bool HasGlyph(char32_t codepoint) const;
    // The face that draws the character: for an emoji shown as a picture the desktop's emoji
    // font when it has it, else the first of the chain that has it, else the primary.
    const FaceRef& FaceFor(char32_t codepoint) const;
    // Shown as a picture by default (Unicode's Emoji_Presentation).
    static bool IsEmoji(char32_t codepoint);

    struct Fallback;

private:
    Font(FaceRef primary, std::string language, bool withFallbacks);

    FaceRef primary_;
    std::string language_;
    uint64_t serial_;
    bool withFallbacks_;
    // Asked of fontconfig when the face first lacks a character: most texts never need them.
    mutable std::shared_ptr<const std::vector<Fallback>> fallbacks_;
    mutable std::vector<FaceRef> opened_;  // by fallback index, opened on first need
    mutable FaceRef emoji_;                // the emoji font, opened on first need
    static constexpr int PrimaryFace = -1;
    static constexpr int EmojiFace = -2;
    mutable std::unordered_map<char32_t, int> chosen_;  // fallback index, PrimaryFace or EmojiFace
    const FaceRef& Chosen(int chosen) const;
};

using FontRef = std::shared_ptr<Font>;

}  // namespace platform::render
