/*
 * Finds and opens fonts, picks a face for each character and draws glyph masks. fontconfig names
 * the files, FreeType measures and draws, and HarfBuzz looks characters up and supplies the fonts
 * for shaping. An asset key, a path or a language leads to a Font with a primary face; FaceFor
 * then chooses between that face, the emoji font and the ranked fallbacks, and the FontFace builds
 * its sizes and masks on demand. Faces and fonts are shared through process-wide caches of weak
 * pointers. The caches take no lock, so calls must come from one thread at a time.
 */
#include "platform/render/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "platform/assets/AssetStore.h"
#include "platform/base/Log.h"

namespace platform::render {

namespace {

// Glyph masks kept per face before the oldest sizes' masks are dropped: a terms page in CJK at
// two sizes stays well within it.
constexpr size_t MaxCachedGlyphs = 20000;

// Faces and fonts draw from one counter that never goes back, so a cache keyed by a serial cannot
// take a new face for one already freed, as a reused address could.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Started on first use and kept to the end of the process: the fonts that System holds in a static
// map close their faces at exit and still need it then. Open checks for null.
FT_Library FreeType() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) Log::Error("FreeType did not start");
        return made;
    }();
    return library;
}

bool EnsureFontconfig() {
    static const bool ready = FcInit() == FcTrue;
    return ready;
}

// fontconfig names languages in lower case ("zh-tw").
std::string FontconfigLanguage(std::string_view language) {
    std::string out(language);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A locale-style name is accepted too: "zh_TW" becomes "zh-tw".
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}

// Faces stay shared while anyone holds them; the caches themselves do not keep them alive.
std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>>& FaceCache() {
    static std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> cache;
    return cache;
}

// By face, language and whether the font falls back: the desktop's font without a language has
// fallbacks, the same face loaded as a file has none.
using FontKey = std::tuple<uint64_t, std::string, bool>;
std::map<FontKey, std::weak_ptr<Font>>& FontCache() {
    static std::map<FontKey, std::weak_ptr<Font>> cache;
    return cache;
}

// Gives two spellings of one path the same cache key, so that they share a face. When the path
// cannot be resolved, it serves as written.
std::string Canonical(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.string() : canonical.string();
}

Result<FaceRef> SharedFace(const std::filesystem::path& path, int faceIndex) {
    auto key = std::make_pair(Canonical(path), faceIndex);
    auto& cache = FaceCache();
    if (auto it = cache.find(key); it != cache.end())
        if (FaceRef existing = it->second.lock()) return existing;
    Result<FaceRef> face = FontFace::Open(key.first, faceIndex);
    // An expired entry is overwritten here. Failures are not cached, so the next call tries the
    // file again.
    if (face) cache[key] = *face;
    return face;
}

// A pattern asking fontconfig for the sans-serif face of a language.
FcPattern* SansPattern(std::string_view language) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!language.empty()) {
        const std::string lang = FontconfigLanguage(language);
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
    }
    // The configuration's rules go first and the defaults then fill in what is still unset;
    // fontconfig needs both before a match. The caller must destroy the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

}  // namespace

// A font that may stand in for missing characters. Its charset is known without opening the file,
// so FaceFor opens only fonts that claim a character it needs.
struct Font::Fallback {
    std::string path;
    int index = 0;
    // The characters the font has; fontconfig's reference, released with the last copy.
    std::shared_ptr<FcCharSet> charset;
};

namespace {

// The file name and charset belong to the pattern, so the path is copied and the charset gets a
// reference of its own; the result outlives the pattern. A missing index counts as 0.
Font::Fallback FallbackOf(FcPattern* font, FcChar8* file, FcCharSet* charset) {
    int index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    return {reinterpret_cast<const char*>(file), index,
            std::shared_ptr<FcCharSet>(FcCharSetCopy(charset), FcCharSetDestroy)};
}

// The fonts that fontconfig ranks for the language (as Pango takes them), each kept only when it
// adds characters the ones before it lack; upright faces of a normal weight only, so that a
// letter never comes out bold or slanted. Computed once per language.
std::shared_ptr<const std::vector<Font::Fallback>> FallbacksFor(std::string_view language) {
    static std::map<std::string, std::shared_ptr<const std::vector<Font::Fallback>>, std::less<>> lists;
    if (auto it = lists.find(language); it != lists.end()) return it->second;
    auto list = std::make_shared<std::vector<Font::Fallback>>();
    if (EnsureFontconfig()) {
        FcPattern* pattern = SansPattern(language);
        FcResult result = FcResultNoMatch;
        // Untrimmed: fontconfig would trim against fonts that are not kept here.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcCharSet* covered = FcCharSetCreate();
        for (int i = 0; set != nullptr && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            FcBool scalable = FcFalse;
            int slant = FC_SLANT_ROMAN, weight = FC_WEIGHT_REGULAR;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
                FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            // Slant and weight start at values that pass, so a font that does not state them is
            // let through; scalable starts false, so one that does not state it is dropped.
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
            if (!scalable || slant != FC_SLANT_ROMAN || weight < FC_WEIGHT_LIGHT || weight > FC_WEIGHT_MEDIUM) continue;
            // Rank order matters here: after a Latin font, another with the same Latin letters is
            // skipped, while one that adds Greek is kept and widens the covered set.
            if (FcCharSetIsSubset(charset, covered)) continue;
            FcCharSet* wider = FcCharSetUnion(covered, charset);
            FcCharSetDestroy(covered);
            covered = wider;
            list->push_back(FallbackOf(font, file, charset));
        }
        FcCharSetDestroy(covered);
        if (set != nullptr) FcFontSetDestroy(set);
        FcPatternDestroy(pattern);
    }
    return lists.emplace(std::string(language), std::move(list)).first->second;
}

// The font fontconfig gives the "emoji" family (a colour font where the desktop has one): emoji
// shown as pictures come from it before any font that merely has a plain glyph for them.
const std::optional<Font::Fallback>& EmojiFallback() {
    static const std::optional<Font::Fallback> emoji = []() -> std::optional<Font::Fallback> {
        if (!EnsureFontconfig()) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("emoji"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        std::optional<Font::Fallback> found;
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        FcBool color = FcFalse;
        // fontconfig answers with the nearest font even where no emoji font exists, so only a
        // match marked as colour is taken.
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcPatternGetBool(match, FC_COLOR, 0, &color) == FcResultMatch && color)
            found = FallbackOf(match, file, charset);
        if (match != nullptr) FcPatternDestroy(match);
        return found;
    }();
    return emoji;
}

}  // namespace

// ---- FontFace ----

namespace {

// A colour glyph as FreeType gives it (premultiplied BGRA), as RGBA scaled by `scale`: each
// pixel is the average of the source area it covers, so an emoji drawn from a large bitmap stays
// smooth at the line's size.
std::unique_ptr<GlyphBitmap> ColourGlyph(FT_GlyphSlot slot, float scale) {
    const FT_Bitmap& bitmap = slot->bitmap;
    auto made = std::make_unique<GlyphBitmap>();
    const int sw = int(bitmap.width), sh = int(bitmap.rows);
    made->width = std::max(1, int(std::lround(float(sw) * scale)));
    made->height = std::max(1, int(std::lround(float(sh) * scale)));
    made->left = int(std::lround(float(slot->bitmap_left) * scale));
    made->top = int(std::lround(float(slot->bitmap_top) * scale));
    made->rgba.assign(size_t(made->width) * size_t(made->height) * 4, 0);
    if (sw == 0 || sh == 0) return made;
    const float fx = float(sw) / float(made->width), fy = float(sh) / float(made->height);
    for (int y = 0; y < made->height; ++y) {
        const float y0 = float(y) * fy, y1 = std::min(float(sh), y0 + fy);
        for (int x = 0; x < made->width; ++x) {
            const float x0 = float(x) * fx, x1 = std::min(float(sw), x0 + fx);
            float sum[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = int(y0); sy < int(std::ceil(y1)); ++sy) {
                // The share of this source row inside y0..y1: for 1.5 to 3.0, row 1 counts 0.5 and
                // row 2 counts 1.
                const float wy = std::min(y1, float(sy + 1)) - std::max(y0, float(sy));
                const uint8_t* row = bitmap.buffer + std::ptrdiff_t(sy) * bitmap.pitch;
                for (int sx = int(x0); sx < int(std::ceil(x1)); ++sx) {
                    const float w = wy * (std::min(x1, float(sx + 1)) - std::max(x0, float(sx)));
                    const uint8_t* px = row + sx * 4;  // B, G, R, A
                    sum[0] += w * px[2];
                    sum[1] += w * px[1];
                    sum[2] += w * px[0];
                    sum[3] += w * px[3];
                    area += w;
                }
            }
            uint8_t* out = &made->rgba[(size_t(y) * size_t(made->width) + size_t(x)) * 4];
            // Dividing by the summed weights gives the average; the small floor guards against an
            // area of 0. Colours stay premultiplied, so clear pixels add no tint at the edges.
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::lround(std::clamp(sum[c] / std::max(area, 1e-6f), 0.0f, 255.0f)));
        }
    }
    return made;
}

}  // namespace

// Owns everything opened for one face. FreeType draws and HarfBuzz shapes, each from its own
// opening of the file, and sizes holds the state of both for each pixel size. A std::map keeps its
// elements in place, so a Size pointer stays good as others are added.
struct FontFace::Impl {
    struct Size {
        FT_Size ftSize = nullptr;
        hb_font_t* shaping = nullptr;
        FaceMetrics metrics;
        // A face of fixed bitmap sizes draws at its nearest size; glyphs are scaled by this.
        float bitmapScale = 1.0f;
    };

    FT_Face ftFace = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* lookup = nullptr;  // for character lookups, at the face's own scale
    std::map<int, Size> sizes;
    std::unordered_map<uint64_t, std::unique_ptr<GlyphBitmap>> glyphs;

    // Also runs for a half-built Impl when Open returns early: HarfBuzz's destroy calls accept
    // null, and the FreeType face is tested.
    ~Impl() {
        for (auto& [pixels, size] : sizes) hb_font_destroy(size.shaping);
        hb_font_destroy(lookup);
        hb_face_destroy(hbFace);
        if (ftFace) FT_Done_Face(ftFace);  // also releases its sizes
    }

    // Finds or builds the state of one pixel size, or returns null when FreeType refuses it. Only
    // a finished size is stored, so a failed one is tried again.
    Size* At(int pixelSize) {
        pixelSize = std::clamp(pixelSize, 1, 512);
        if (auto it = sizes.find(pixelSize); it != sizes.end()) return &it->second;
        Size size;
        if (FT_New_Size(ftFace, &size.ftSize) != 0) return nullptr;
        // The calls that set a size work on the face's active one, so the new size must be active
        // first or another would be changed.
        FT_Activate_Size(size.ftSize);
        if (FT_IS_SCALABLE(ftFace)) {
            if (FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(pixelSize)) != 0) return nullptr;
        } else if (ftFace->num_fixed_sizes > 0) {
            // The smallest size at least as large, else the largest: scaled down, never blown up
            // more than needed.
            int best = 0;
            for (int i = 1; i < ftFace->num_fixed_sizes; ++i) {
                const FT_Pos have = ftFace->available_sizes[best].y_ppem, next = ftFace->available_sizes[i].y_ppem;
                const FT_Pos want = FT_Pos(pixelSize) * 64;
                // Sizes count in 1/64 pixel. With 20, 40 and 109 pixels on offer, a wish for 32
                // moves from 20 to 40 and stays there, and one for 200 ends at 109.
                if ((have < want && next > have) || (next >= want && next < have)) best = i;
            }
            if (FT_Select_Size(ftFace, best) != 0) return nullptr;
            const FT_Pos ppem = ftFace->available_sizes[best].y_ppem;
            if (ppem > 0) size.bitmapScale = float(pixelSize) * 64.0f / float(ppem);
        }
        // The metrics of SDL2_ttf, so that line heights stay those the screens were laid out with.
        const FT_Fixed scale = ftFace->size->metrics.y_scale;
        // Goes from 1/64 pixel up to whole pixels: 912 is 14.25 and becomes 15, while 960 is 15
        // and stays so.
        const auto roundUp = [](FT_Long value) { return float((value + 63) & -64) / 64.0f; };
        if (FT_IS_SCALABLE(ftFace)) {
            size.metrics.ascent = roundUp(FT_MulFix(ftFace->ascender, scale));
            size.metrics.height = roundUp(FT_MulFix(ftFace->ascender - ftFace->descender, scale));
            size.metrics.lineSkip = roundUp(FT_MulFix(ftFace->height, scale));
        } else {
            size.metrics.ascent = roundUp(ftFace->size->metrics.ascender);
            size.metrics.height = roundUp(ftFace->size->metrics.ascender - ftFace->size->metrics.descender);
            size.metrics.lineSkip = roundUp(ftFace->size->metrics.height);
        }
        size.shaping = hb_font_create(hbFace);
        // HarfBuzz then reports advances in 1/64 pixel at the size asked for, even where a bitmap
        // face draws from a larger one.
        hb_font_set_scale(size.shaping, pixelSize * 64, pixelSize * 64);
        hb_font_set_ppem(size.shaping, unsigned(pixelSize), unsigned(pixelSize));
        return &sizes.emplace(pixelSize, size).first->second;
    }
};

FontFace::FontFace(std::filesystem::path path, int faceIndex, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), faceIndex_(faceIndex), serial_(NextSerial()), impl_(std::move(impl)) {}

FontFace::~FontFace() = default;

// Opens the file once for FreeType and once for HarfBuzz. On an error return, the unique_ptr frees
// what was opened so far.
Result<FaceRef> FontFace::Open(const std::filesystem::path& path, int faceIndex) {
    FT_Library library = FreeType();
    if (library == nullptr) return Error{"FreeType did not start"};
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(library, path.c_str(), faceIndex, &impl->ftFace) != 0)
        return Error{path.string() + ": cannot open font face " + std::to_string(faceIndex)};
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) return Error{path.string() + ": cannot read font"};
    impl->hbFace = hb_face_create(blob, unsigned(faceIndex));
    hb_blob_destroy(blob);
    // HarfBuzz gives an empty face rather than null for data it cannot use, so the glyph count
    // tells.
    if (hb_face_get_glyph_count(impl->hbFace) == 0) return Error{path.string() + ": no glyphs in face"};
    impl->lookup = hb_font_create(impl->hbFace);
    return FaceRef(new FontFace(path, faceIndex, std::move(impl)));
}

bool FontFace::IsColor() const { return FT_HAS_COLOR(impl_->ftFace); }

// Glyph 0 stands for a missing character, so finding it does not count. The lookup font serves
// here, so no pixel size has to be built.
bool FontFace::HasGlyph(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(impl_->lookup, codepoint, &glyph) && glyph != 0;
}

hb_font_t* FontFace::ShapingFont(int pixelSize) const {
    Impl::Size* size = impl_->At(pixelSize);
    return size ? size->shaping : nullptr;
}

FaceMetrics FontFace::Metrics(int pixelSize) const {
    Impl::Size* size = impl_->At(pixelSize);
    return size ? size->metrics : FaceMetrics{};
}

// Draws a glyph once and then serves it from the cache. The pointer is the cache's: a later call
// for an uncached glyph may clear everything, so callers must not keep it across calls.
const GlyphBitmap* FontFace::Glyph(int pixelSize, uint32_t glyphId) const {
    // Clamped as in At, so that sizes 512 and 600 share one key.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const uint64_t key = (uint64_t(pixelSize) << 32) | glyphId;
    auto& glyphs = impl_->glyphs;
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second.get();
    Impl::Size* size = impl_->At(pixelSize);
    if (size == nullptr) return nullptr;
    if (glyphs.size() >= MaxCachedGlyphs) glyphs.clear();
    // Another size may have been active since, and FT_Load_Glyph draws at the active one.
    FT_Activate_Size(size->ftSize);
    FT_Face face = impl_->ftFace;
    std::unique_ptr<GlyphBitmap> made;
    const FT_Int32 flags = FT_LOAD_RENDER | (FT_HAS_COLOR(face) ? FT_LOAD_COLOR : FT_LOAD_TARGET_LIGHT);
    const bool loaded = FT_Load_Glyph(face, glyphId, flags) == 0;
    if (loaded && face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
        made = ColourGlyph(face->glyph, size->bitmapScale);
    } else if (loaded) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        made = std::make_unique<GlyphBitmap>();
        made->width = int(bitmap.width);
        made->height = int(bitmap.rows);
        made->left = face->glyph->bitmap_left;
        made->top = face->glyph->bitmap_top;
        made->coverage.resize(size_t(made->width) * size_t(made->height));
        for (int y = 0; y < made->height; ++y) {
            const uint8_t* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
            for (int x = 0; x < made->width; ++x) {
                // Mono rows hold eight pixels to a byte, highest bit first: x = 10 reads byte 1,
                // shifted right by 5. Otherwise each pixel is one byte.
                const uint8_t value =
                    bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
                made->coverage[size_t(y) * size_t(made->width) + size_t(x)] = value;
            }
        }
    }
    // A failed load is stored as null too, so it is not tried again while the entry lasts.
    return glyphs.emplace(key, std::move(made)).first->second.get();
}

// ---- Font ----

Font::Font(FaceRef primary, std::string language, bool withFallbacks)
    : primary_(std::move(primary)),
      language_(std::move(language)),
      serial_(NextSerial()),
      withFallbacks_(withFallbacks) {}

namespace {

FontRef SharedFont(const FaceRef& face, std::string_view language, bool withFallbacks,
                   const std::function<FontRef()>& make) {
    const FontKey key{face->Serial(), std::string(language), withFallbacks};
    auto& cache = FontCache();
    if (auto it = cache.find(key); it != cache.end())
        if (FontRef existing = it->second.lock()) return existing;
    FontRef font = make();
    cache[key] = font;
    return font;
}

}  // namespace

Result<FontRef> Font::Load(const assets::AssetStore& store, std::string_view key, int faceIndex) {
    return LoadFile(TRY(store.ResolvePath(key)), faceIndex);
}

Result<FontRef> Font::LoadFile(const std::filesystem::path& path, int faceIndex) {
    const FaceRef face = TRY(SharedFace(path, faceIndex));
    return SharedFont(face, {}, false, [&] { return FontRef(new Font(face, {}, false)); });
}

// Matches a font to the language, then adds fallbacks. The map holds strong references, so these
// fonts stay open for the whole run; errors are not kept.
Result<FontRef> Font::System(std::string_view language) {
    // The desktop's font of a language does not change while the app runs.
    static std::map<std::string, FontRef, std::less<>> resolved;
    if (auto it = resolved.find(language); it != resolved.end()) return it->second;
    if (!EnsureFontconfig()) return Error{"fontconfig did not start"};
    FcPattern* pattern = SansPattern(language);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) {
        if (match) FcPatternDestroy(match);
        return Error{"fontconfig has no sans-serif font for \"" + std::string(language) + "\""};
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // Copied before the match is destroyed, as file points into it.
    const std::string path(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
    Result<FontRef> plain = LoadFile(path, index);
    if (!plain) return plain;
    FontRef font = (*plain)->WithFallbacks(language);
    resolved.emplace(std::string(language), font);
    return font;
}

FontRef Font::WithFallbacks(std::string_view language) const {
    return SharedFont(primary_, language, true,
                      [&] { return FontRef(new Font(primary_, std::string(language), true)); });
}

// True for characters shown as pictures by default, such as U+1F600; digits and U+263A, which are
// text unless a selector follows, give false.
bool Font::IsEmoji(char32_t codepoint) { return u_hasBinaryProperty(UChar32(codepoint), UCHAR_EMOJI_PRESENTATION); }

// With fallbacks on, tries the colour font for emoji, then the primary face, then the list by
// rank, and remembers the answer for each character. The reference points into this Font; opened_
// is resized once, before any of its faces is handed out, so the reference stays valid.
const FaceRef& Font::FaceFor(char32_t codepoint) const {
    if (auto it = chosen_.find(codepoint); it != chosen_.end()) return Chosen(it->second);
    int chosen = PrimaryFace;
    const bool emoji = IsEmoji(codepoint);
    if (withFallbacks_ && (emoji || !primary_->HasGlyph(codepoint))) {
        // Opens a fallback at its first use and keeps it in its slot. After a failure the slot
        // stays empty, and the next character that needs it tries again.
        const auto open = [](const Fallback& fallback, FaceRef& face) {
            if (!face) {
                Result<FaceRef> opened = SharedFace(fallback.path, fallback.index);
                if (!opened) {
                    Log::Warning("Font fallback " + fallback.path + ": " + opened.error());
                    return false;
                }
                face = *opened;
            }
            return true;
        };
        // The charset is asked first, to spare opening the file, and then the opened face, which
        // has the last word.
        if (const std::optional<Fallback>& colour = EmojiFallback();
            emoji && colour && FcCharSetHasChar(colour->charset.get(), FcChar32(codepoint)) && open(*colour, emoji_) &&
            emoji_->HasGlyph(codepoint))
            chosen = EmojiFace;
        if (chosen == PrimaryFace && !primary_->HasGlyph(codepoint)) {
            if (!fallbacks_) {
                fallbacks_ = FallbacksFor(language_);
                opened_.resize(fallbacks_->size());
            }
            for (size_t i = 0; i < fallbacks_->size() && chosen == PrimaryFace; ++i) {
                const Fallback& fallback = (*fallbacks_)[i];
                if (!FcCharSetHasChar(fallback.charset.get(), FcChar32(codepoint)) || !open(fallback, opened_[i]))
                    continue;
                // The list index itself is stored, so PrimaryFace and EmojiFace must be values no
                // index can take.
                if (opened_[i]->HasGlyph(codepoint)) chosen = int(i);
            }
        }
    }
    // A character that no font has is remembered as PrimaryFace, so the search is not repeated for
    // it.
    chosen_.emplace(codepoint, chosen);
    return Chosen(chosen);
}

const FaceRef& Font::Chosen(int chosen) const {
    return chosen == PrimaryFace ? primary_ : chosen == EmojiFace ? emoji_ : opened_[size_t(chosen)];
}

bool Font::HasGlyph(char32_t codepoint) const { return FaceFor(codepoint)->HasGlyph(codepoint); }

}  // namespace platform::render
