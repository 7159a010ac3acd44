// The pack's CJK font collection, cut to the characters of the message texts: each language's
// face still draws all of them with the source font's metrics, and a character the cut left out
// (a rare one in a typed name) comes from the system's fonts for the language.
#include <gtest/gtest.h>
#include <hb.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/base/Utf8.h"
#include "platform/render/Font.h"

namespace {

namespace fs = std::filesystem;
using platform::render::Font;
using platform::render::FontFace;

const fs::path PackFont = fs::path(BB_BINARY_DIR) / "assets" / "Fonts" / "NotoSansCJK-Regular.ttc";
const fs::path SourceFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const fs::path Texts = fs::path(BB_SOURCE_DIR) / "assets" / "text";

struct Face {
    int index;
    const char* language;   // the tag the app gives the font
    const char* texts;      // the language's folder of message texts
    const char* typedName;  // a name with a character no text uses
};

const Face Faces[] = {
    {0, "ja", "Ja", "\xE9\xB7\xB2"},                 // 鷲
    {1, "ko", "Ko", "\xED\x9E\xA3\xEB\xB9\x88"},     // 힣빈
    {2, "zh-CN", "Si", "\xE9\xBE\x98\xE9\xBE\x98"},  // 龘龘
    {3, "zh-TW", "Tr", "\xE7\x88\xA8\xE7\x88\xA8"},  // 爨爨
};

std::set<char32_t> Characters(const fs::path& root) {
    std::set<char32_t> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (char32_t c : platform::Utf8::Decode(text.str()))
            if (c >= 0x20) found.insert(c);
    }
    return found;
}

uint32_t GlyphId(const FontFace& face, char32_t c) {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(face.ShapingFont(32), c, &glyph) ? glyph : 0;
}

TEST(SubsetFontTest, EachFaceDrawsEveryCharacterOfEveryTextWithTheSourceMetrics) {
    ASSERT_TRUE(fs::exists(PackFont)) << "the pack is not built";
    EXPECT_LT(fs::file_size(PackFont), fs::file_size(SourceFont) / 8);
    // A label can show any language's text in another's font (the language list), so each face
    // carries every text's characters.
    const std::set<char32_t> all = Characters(Texts);
    for (const Face& f : Faces) {
        auto cut = FontFace::Open(PackFont, f.index);
        auto source = FontFace::Open(SourceFont, f.index);
        ASSERT_TRUE(cut && source) << f.language;
        int missing = 0;
        for (char32_t c : all)
            if (!(*cut)->HasGlyph(c) && (*source)->HasGlyph(c) && ++missing <= 5)
                ADD_FAILURE() << f.language << " face lacks U+" << std::hex << static_cast<uint32_t>(c);
        for (int size : {20, 32, 48}) {
            EXPECT_FLOAT_EQ((*cut)->Metrics(size).ascent, (*source)->Metrics(size).ascent) << f.language;
            EXPECT_FLOAT_EQ((*cut)->Metrics(size).lineSkip, (*source)->Metrics(size).lineSkip) << f.language;
        }
        // The same glyph is drawn as in the source: the language's own form of a shared character.
        const char32_t shared = U'\u76F4';  // 直, drawn differently in each language
        if ((*cut)->HasGlyph(shared)) {
            const auto* a = (*cut)->Glyph(32, GlyphId(**cut, shared));
            const auto* b = (*source)->Glyph(32, GlyphId(**source, shared));
            ASSERT_TRUE(a && b) << f.language;
            EXPECT_EQ(a->coverage, b->coverage) << f.language;
        }
    }
}

TEST(SubsetFontTest, ATypedNameBeyondTheTextsIsDrawnByTheSystemFontsForItsLanguage) {
    for (const Face& f : Faces) {
        auto pack = Font::LoadFile(PackFont, f.index);
        ASSERT_TRUE(pack) << pack.error();
        const auto font = (*pack)->WithFallbacks(f.language);
        for (char32_t c : platform::Utf8::Decode(f.typedName)) {
            EXPECT_FALSE(font->Primary().HasGlyph(c))
                << f.language << ": the name's character is in the cut font; pick a rarer one";
            ASSERT_TRUE(font->HasGlyph(c))
                << f.language << ": no system font draws U+" << std::hex << static_cast<uint32_t>(c);
            const FontFace& face = *font->FaceFor(c);
            EXPECT_NE(face.Path(), PackFont) << f.language;
            const auto* glyph = face.Glyph(32, GlyphId(face, c));
            ASSERT_TRUE(glyph) << f.language;
            EXPECT_GT(glyph->width * glyph->height, 0) << f.language;
        }
    }
}

}  // namespace
