#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>
#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "platform/base/Utf8.h"
#include "platform/render/PngWriter.h"

namespace platform::render {
namespace {

TextStyle SystemStyle(int size) {
    TextStyle style;
    style.font = Font::System().value();
    style.pixelSize = size;
    return style;
}

int LitPixels(const PixelBuffer& bitmap) {
    int lit = 0;
    for (size_t i = 3; i < bitmap.pixels.size(); i += 4) lit += bitmap.pixels[i] > 0 ? 1 : 0;
    return lit;
}

TEST(TextLayout, WrapsAtSpacesAndSplitsOnlyWordsWiderThanTheLine) {
    const TextStyle style = SystemStyle(20);
    const auto spans = RichText::Parse("one two three four five six");
    const TextMetrics wide = TextLayout::Measure(spans, style, 0);
    EXPECT_EQ(wide.lines, 1);
    const TextMetrics narrow = TextLayout::Measure(spans, style, wide.width / 2.5f);
    EXPECT_GE(narrow.lines, 3);
    EXPECT_LE(narrow.width, wide.width / 2.5f);
    EXPECT_FLOAT_EQ(narrow.height, wide.height * float(narrow.lines));

    const auto word = RichText::Parse("abcdefghijklmnopqrstuvwxyz");
    const TextMetrics split = TextLayout::Measure(word, style, 60);
    EXPECT_GE(split.lines, 3);
    EXPECT_LE(split.width, 60);
}

TEST(TextLayout, CjkTextBreaksBetweenCharacters) {
    TextStyle style;
    style.font = Font::LoadFile("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0).value();
    style.pixelSize = 24;
    const auto spans = RichText::Parse("歯みがきをしましょう歯みがきをしましょう");
    const TextMetrics metrics = TextLayout::Measure(spans, style, 100);
    EXPECT_GE(metrics.lines, 4);
    EXPECT_LE(metrics.width, 100);
}

TEST(TextLayout, ThaiPresentationGlyphsRenderWithTheThaiFont) {
    auto thai = Font::LoadFile("/usr/share/fonts/truetype/tlwg/Garuda.ttf");
    ASSERT_TRUE(thai.ok()) << thai.error();
    for (char32_t c = 0xF700; c <= 0xF71A; ++c) EXPECT_TRUE((*thai)->HasGlyph(c)) << std::hex << unsigned(c);
    TextStyle style;
    style.font = *thai;
    style.pixelSize = 32;
    // U+0E1B U+F701 U+F713: a base with shifted upper vowel and tone mark.
    const PixelBuffer bitmap = TextLayout::Rasterize(RichText::Parse("\u0E1B\uF701\uF713"), style, 0);
    EXPECT_GT(LitPixels(bitmap), 30);
}

TEST(TextLayout, EmptyTextAndBadBytesAreHarmless) {
    const TextStyle style = SystemStyle(20);
    EXPECT_EQ(TextLayout::Measure({}, style, 100).lines, 0);
    EXPECT_TRUE(TextLayout::Rasterize({}, style, 100).pixels.empty());
    const PixelBuffer bitmap = TextLayout::Rasterize(RichText::Parse("ok \xFF\xC3 end"), style, 0);
    EXPECT_GT(LitPixels(bitmap), 0);
    TextStyle noFont;
    EXPECT_EQ(TextLayout::Measure(RichText::Parse("x"), noFont, 0).lines, 0);
}

TEST(TextLayout, FitSizeFindsTheLargestSizeThatFits) {
    const auto spans = RichText::Parse("Brush your teeth every morning and night");
    const TextStyle style = SystemStyle(10);
    const int size = TextLayout::FitSize(spans, style, 200, 80, true, 6, 60);
    TextStyle at = style;
    at.pixelSize = size;
    EXPECT_LE(TextLayout::Measure(spans, at, 200).height, 80);
    at.pixelSize = size + 1;
    const TextMetrics bigger = TextLayout::Measure(spans, at, 200);
    EXPECT_TRUE(bigger.height > 80 || bigger.width > 200);
    EXPECT_EQ(TextLayout::FitSize(spans, style, 1, 1, true, 6, 60), 6);
}

}  // namespace
}  // namespace platform::render

namespace platform::render {
namespace {

const char* const Devanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

TextStyle StyleOf(const char* path, int faceIndex, const char* language, int size = 32) {
    TextStyle style;
    style.font = Font::LoadFile(path, faceIndex).value()->WithFallbacks(language);
    style.pixelSize = size;
    return style;
}

uint32_t Nominal(const FontFace& face, char32_t c) {
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(face.ShapingFont(32), c, &glyph);
    return glyph;
}

// Conjuncts join, the vowel sign I stands before its whole cluster, and no virama shows: the
// glyph counts are those HarfBuzz gives with Noto Sans Devanagari.
TEST(TextLayoutShaping, HindiConjunctsAreShapedByTheIndicShaper) {
    const TextStyle style = StyleOf(Devanagari, 0, "hi");
    const FontFace& face = style.font->Primary();
    struct Case {
        const char* word;
        size_t glyphs;
        bool signFirst;  // the vowel sign I (in one of its widths) comes before every consonant
        char32_t last;   // the nominal glyph that comes last; 0: a form of its own
    };
    const Case cases[] = {
        {"कि", 2, true, U'\u0915'},     // ka + i: the sign moves in front
        {"प्रिय", 3, true, U'\u092F'},   // pra + i + ya: the sign goes before the whole of pra
        {"ब्रश", 2, false, U'\u0936'},   // bra joins, then sha
        {"दोस्त", 4, false, U'\u0924'},  // da, the sign o, half sa, ta
        {"हिन्दी", 5, true, 0},          // the sign before ha, half na, da, ii in a width of its own
        {"स्त्री", 3, false, U'\u0940'},  // half sa, tra joins, then ii
        {"क्षमा", 3, false, U'\u093E'},  // ksha joins, ma, aa
    };
    for (const Case& c : cases) {
        const std::vector<ShapedGlyph> glyphs = TextLayout::Glyphs(RichText::Parse(c.word), style);
        std::string ids;
        for (const ShapedGlyph& g : glyphs) ids += std::to_string(g.id) + " ";
        SCOPED_TRACE(std::string(c.word) + ": " + ids);
        ASSERT_EQ(glyphs.size(), c.glyphs);
        for (const ShapedGlyph& g : glyphs) {
            EXPECT_NE(g.id, 0u);
            EXPECT_NE(g.id, Nominal(face, U'\u094D'));  // no visible virama
            EXPECT_EQ(g.face, &face);
        }
        if (c.signFirst)
            for (char32_t letter : Utf8::Decode(c.word))
                if (letter >= 0x0915 && letter <= 0x0939) EXPECT_NE(glyphs.front().id, Nominal(face, letter));
        if (c.last) EXPECT_EQ(glyphs.back().id, Nominal(face, c.last));
    }
}

TEST(TextLayoutShaping, LettersTheFontLacksComeFromItsFallbacks) {
    const TextStyle hindi = StyleOf(Devanagari, 0, "hi");
    const std::vector<ShapedGlyph> glyphs = TextLayout::Glyphs(RichText::Parse("© Brightbrush टीम 100 MB"), hindi);
    ASSERT_FALSE(glyphs.empty());
    int fallback = 0;
    for (const ShapedGlyph& g : glyphs) {
        EXPECT_NE(g.id, 0u) << "byte " << g.byte;
        fallback += g.face != &hindi.font->Primary() ? 1 : 0;
    }
    EXPECT_GT(fallback, 10);
    EXPECT_EQ(TextLayout::Measure(RichText::Parse("© Brightbrush टीम"), hindi, 0).missingGlyphs, 0);
    // A face alone has no fallbacks: what it lacks is counted as missing.
    TextStyle bare = hindi;
    bare.font = Font::LoadFile(Devanagari).value();
    EXPECT_GT(TextLayout::Measure(RichText::Parse("© Brightbrush"), bare, 0).missingGlyphs, 0);
}

// A typed emoji comes from the desktop's colour emoji font and is drawn in its own colours at the
// line's size; the letters around it keep the text's colour. Only a character that no font of
// the desktop has is a box.
TEST(TextLayoutShaping, TypedEmojiAreDrawnInColourFromTheDesktopsEmojiFont) {
    TextStyle style = SystemStyle(32);
    style.color = Color(0.2f, 0.2f, 0.2f);
    const std::string text = "Mia \U0001F600\U0001F9B7";
    const std::vector<ShapedGlyph> glyphs = TextLayout::Glyphs(RichText::Parse(text), style);
    std::vector<const FontFace*> emojiFaces;
    for (const ShapedGlyph& g : glyphs)
        if (g.byte >= 4) emojiFaces.push_back(g.face);
    ASSERT_EQ(emojiFaces.size(), 2u);
    if (!emojiFaces[0]->IsColor()) GTEST_SKIP() << "this desktop has no colour emoji font";
    for (const ShapedGlyph& g : glyphs) EXPECT_NE(g.id, 0u) << "byte " << g.byte;
    EXPECT_FALSE(glyphs.front().face->IsColor());

    TextMetrics metrics;
    const PixelBuffer drawn = TextLayout::Rasterize(RichText::Parse(text), style, 0, &metrics);
    EXPECT_EQ(metrics.missingGlyphs, 0);
    int yellow = 0, top = drawn.height, bottom = -1;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            const uint8_t* px = &drawn.pixels[(size_t(y) * size_t(drawn.width) + size_t(x)) * 4];
            if (px[3] > 200 && px[0] > 200 && px[1] > 150 && px[2] < 100) {
                ++yellow;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    EXPECT_GT(yellow, 200);
    // Scaled from the font's large bitmaps to about the line: not a 109-pixel picture.
    EXPECT_LE(bottom - top + 1, int(metrics.height));
    EXPECT_GE(bottom - top + 1, 20);
    const std::filesystem::path shots = std::filesystem::path(BB_BINARY_DIR) / "screenshots" / "text";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(PngWriter::Save(drawn, shots / "typed_emoji.png").ok());

    EXPECT_GT(TextLayout::Measure(RichText::Parse("\U0010FFFD"), style, 0).missingGlyphs, 0);
}

TEST(TextLayoutShaping, SystemFontsAreTheDesktopsForTheLanguage) {
    for (const char* language : {"ja", "ko", "zh-CN", "zh-TW"}) {
        auto font = Font::System(language);
        ASSERT_TRUE(font) << language;
        EXPECT_NE((*font)->Path().string().find("NotoSansCJK"), std::string::npos) << language;
        EXPECT_EQ((*font)->Language(), language);
    }
    EXPECT_EQ(Font::System("ko").value()->FaceIndex(), 1);
    EXPECT_TRUE(Font::System("th").value()->HasGlyph(U'\u0E01'));
    EXPECT_EQ(Font::System("ja").value(), Font::System("ja").value());
}

// Every line a layout starts inside a paragraph starts where ICU's line breaker allows, and
// never inside the words of the table, unless the word alone is wider than the line.
TEST(TextLayoutBreaking, LinesBreakOnlyWhereIcuAllows) {
    struct Case {
        const char* path;
        int face;
        const char* language;
        const char* text;
        std::vector<const char*> words;  // never cut
    };
    const Case cases[] = {
        {"/usr/share/fonts/truetype/tlwg/Garuda.ttf",
         0,
         "th",
         "อุปกรณ์นี้มีพื้นที่เก็บข้อมูลไม่เพียงพอโปรดตรวจสอบข้อกำหนดการใช้งานและนโยบายความเป็นส่วนตัว",
         {"อุปกรณ์", "การ", "ข้อมูล", "นโยบาย"}},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
         0,
         "ja",
         "あたらしいなかまをみつけよう。まいにちはみがきをしてモンスターをつかまえてね。",
         {"なかま", "モンスター", "つかまえて"}},
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
         0,
         "de",
         "Bitte lies die Nutzungsbedingungen und die Datenschutzerklärung sorgfältig durch.",
         {"Nutzungsbedingungen", "Datenschutzerklärung", "sorgfältig"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const TextStyle style = StyleOf(c.path, c.face, c.language, 28);
        const auto spans = RichText::Parse(c.text);
        const std::string text = c.text;

        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(c.language, status);
        if (std::string(c.language) == "ja") locale.setKeywordValue("lw", "phrase", status);
        std::unique_ptr<icu::BreakIterator> icu(icu::BreakIterator::createLineInstance(locale, status));
        ASSERT_TRUE(U_SUCCESS(status));
        const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
        icu->setText(unicode);
        std::set<size_t> allowed;  // as byte offsets
        for (int32_t at = icu->first(); at != icu::BreakIterator::DONE; at = icu->next()) {
            std::string prefix;
            unicode.tempSubString(0, at).toUTF8String(prefix);
            allowed.insert(prefix.size());
        }
        std::set<size_t> inside;
        for (const char* word : c.words) {
            const size_t at = text.find(word);
            ASSERT_NE(at, std::string::npos) << word;
            for (size_t k = at + 1; k < at + std::strlen(word); ++k) inside.insert(k);
        }

        const float wide = TextLayout::Measure(spans, style, 0).width;
        int wrappedLayouts = 0;
        for (float width = wide; width > 40; width *= 0.8f) {
            TextBreaks breaks;
            const TextMetrics metrics = TextLayout::Measure(spans, style, width, &breaks);
            EXPECT_LE(metrics.width, width + 0.5f);
            if (metrics.forcedBreaks > 0) continue;
            wrappedLayouts += breaks.lineStarts.empty() ? 0 : 1;
            for (size_t start : breaks.lineStarts) {
                EXPECT_TRUE(allowed.contains(start)) << "width " << width << ": line starts at byte " << start;
                EXPECT_FALSE(inside.contains(start)) << "width " << width << ": a word is cut at byte " << start;
            }
        }
        EXPECT_GE(wrappedLayouts, 3);
    }
}

// The lines a text is laid out in at the width of `widthOf` (plus a pixel): the break tables
// name where a reader of each language expects a line to end.
std::vector<std::string> LinesAt(const TextStyle& style, const std::string& text, const std::string& widthOf,
                                 TextMetrics* metrics = nullptr) {
    const float width = TextLayout::Measure(RichText::Parse(widthOf), style, 0).width + 1.0f;
    TextBreaks breaks;
    const TextMetrics measured = TextLayout::Measure(RichText::Parse(text), style, width, &breaks);
    if (metrics) *metrics = measured;
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t start : breaks.lineStarts) {
        lines.push_back(text.substr(from, start - from));
        from = start;
    }
    lines.push_back(text.substr(from));
    return lines;
}

const char* const Cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* const Garuda = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";

TEST(TextLayoutBreaking, EachLanguageBreaksWhereItsReadersExpect) {
    struct Case {
        const char* path;
        int face;
        const char* language;
        std::string text;
        std::string widthOf;  // the line is as wide as this text
        std::vector<std::string> lines;
        int phraseBreaks;  // lines that had to start inside a phrase
    };
    const Case cases[] = {
        // Korean keeps its words whole and breaks at spaces (keep-all); between syllables only
        // inside a word wider than the line.
        {Cjk, 1, "ko", "이용약관에 동의합니다", "이용약관에 동의", {"이용약관에 ", "동의합니다"}, 0},
        {Cjk,
         1,
         "ko",
         "개인정보 처리방침에 동의합니다",
         "개인정보 처리방침",
         {"개인정보 ", "처리방침에 ", "동의합니다"},
         0},
        {Cjk,
         1,
         "ko",
         "어떻게 사용하는지 설명합니다",
         "어떻게 사용하는지 설명",
         {"어떻게 사용하는지 ", "설명합니다"},
         0},
        {Cjk, 1, "ko", "Brightbrush와 친구들", "Brightbrush와 친", {"Brightbrush와 ", "친구들"}, 0},
        {Cjk, 1, "ko", "처리방침에", "처리방", {"처리방", "침에"}, 1},
        // Japanese written with spaces between its phrases breaks at those spaces; inside a
        // phrase only when the phrase alone is wider than the line.
        {Cjk, 0, "ja", "いっしょに はみがきするよ！", "いっしょに はみが", {"いっしょに ", "はみがきするよ！"}, 0},
        {Cjk,
         0,
         "ja",
         "つかいかたの せつめいを よんでね。",
         "つかいかたの せつ",
         {"つかいかたの ", "せつめいを ", "よんでね。"},
         0},
        {Cjk, 0, "ja", "利用規約に 同意します", "利用規約に 同", {"利用規約に ", "同意します"}, 0},
        {Cjk, 0, "ja", "はみがきするよ！ はい", "はみがき", {"はみがき", "するよ！ ", "はい"}, 1},
        // Without spaces Japanese breaks between ICU's phrases, Chinese between characters.
        {Cjk, 0, "ja", "まいにちはみがきをしてね。", "まいにちはみがきを", {"まいにちは", "みがきをしてね。"}, 0},
        {Cjk, 0, "zh-CN", "使用条款和隐私政策", "使用条款和", {"使用条款和", "隐私政策"}, 0},
        // Thai breaks between the dictionary's words, also with the display fix-up's shifted
        // marks in place of the marks (ข with a shifted tone mark, U+F70A).
        {Garuda, 0, "th", "ฉันยอมรับนโยบายความเป็นส่วนตัว", "ฉันยอมรับนโยบาย", {"ฉันยอมรับนโยบาย", "ความเป็นส่วนตัว"}, 1},
        {Garuda, 0, "th", "ฉันยอมรับข\uF70Aอกำหนด", "ฉันยอมรับ", {"ฉันยอมรับ", "ข\uF70Aอกำหนด"}, 1},
        // Elsewhere a line breaks between words as before.
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
         0,
         "fr",
         "Politique de confidentialité",
         "confidentialité",
         {"Politique de ", "confidentialité"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        const TextStyle style = StyleOf(c.path, c.face, c.language, 28);
        TextMetrics metrics;
        EXPECT_EQ(LinesAt(style, c.text, c.widthOf, &metrics), c.lines);
        EXPECT_EQ(metrics.phraseBreaks, c.phraseBreaks);
        EXPECT_EQ(metrics.forcedBreaks, 0);
    }
}

// A short label shrinks to keep its phrases whole before it breaks inside one: a Thai compound
// stays on one line as long as an allowed size fits it there.
TEST(TextLayoutBreaking, ALabelShrinksBeforeBreakingInsideAPhrase) {
    for (const auto& [path, face, language, text] :
         {std::tuple{Garuda, 0, "th", "ฉันยอมรับนโยบายความเป็นส่วนตัว"}, std::tuple{Cjk, 1, "ko", "개인정보처리방침에"}}) {
        SCOPED_TRACE(language);
        TextStyle style = StyleOf(path, face, language, 30);
        const auto spans = RichText::Parse(text);
        const float natural = TextLayout::Measure(spans, style, 0).width;
        const float width = natural * 0.8f, height = 30 * 3.0f;
        style.pixelSize = TextLayout::FitSize(spans, style, width, height, true, 16, 30);
        EXPECT_LT(style.pixelSize, 30);
        const TextMetrics fitted = TextLayout::Measure(spans, style, width);
        EXPECT_EQ(fitted.lines, 1);
        EXPECT_EQ(fitted.phraseBreaks, 0);
    }
    // A paragraph does not shrink to a fraction of its size for that: it breaks between words.
    TextStyle thai = StyleOf(Garuda, 0, "th", 30);
    const auto paragraph = RichText::Parse("เพื่อให้แอปดีขึ้น เราอยากเก็บข้อมูลว่าแอปถูกใช้งานอย่างไร เราไม่ส่งชื่อหรือรูปภาพ");
    thai.pixelSize = TextLayout::FitSize(paragraph, thai, 300, 600, true, 12, 30);
    EXPECT_EQ(thai.pixelSize, 30);
    EXPECT_GT(TextLayout::Measure(paragraph, thai, 300).phraseBreaks, 0);
}

TEST(TextLayoutBreaking, ShrinkingToFitComesBeforeCuttingAWord) {
    const TextStyle style = StyleOf("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, "de", 10);
    const auto word = RichText::Parse("Nutzungsbedingungen");
    TextStyle at = style;
    at.pixelSize = 40;
    const float natural = TextLayout::Measure(word, at, 0).width;
    // A box as wide as the word at about 30 px, tall enough for two lines at 40 px.
    const float width = natural * 0.75f, height = at.pixelSize * 3.0f;
    const int size = TextLayout::FitSize(word, style, width, height, true, 16, 40);
    at.pixelSize = size;
    const TextMetrics fitted = TextLayout::Measure(word, at, width);
    EXPECT_LT(size, 40);
    EXPECT_EQ(fitted.lines, 1);
    EXPECT_EQ(fitted.forcedBreaks, 0);
    // Where even the smallest allowed size cannot hold it, the word is cut as a last resort.
    const int smallest = TextLayout::FitSize(word, style, 60, height, true, 16, 40);
    at.pixelSize = smallest;
    const TextMetrics cut = TextLayout::Measure(word, at, 60);
    EXPECT_GT(cut.forcedBreaks, 0);
    EXPECT_LE(cut.width, 60.5f);
}

}  // namespace
}  // namespace platform::render
