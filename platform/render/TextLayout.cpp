/*
 * Turns styled spans of text and inline sprites into measured, wrapped lines and, on request, an
 * RGBA bitmap. Split cuts the spans into paragraphs, Shape (through ShapeCache) turns each into
 * positioned glyphs and possible break points, and a short-lived Layouter picks line ends from
 * prefix sums of the advances, then measures or draws them. Colours and sprite sizes stay out of
 * the shaped data, so one cached result serves the same text in other colours. The HarfBuzz
 * buffer, the ICU breakers and the cache are function statics used without a lock, so layout calls
 * must not overlap on two threads.
 */
#include "platform/render/TextLayout.h"

#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"

namespace platform::render {

namespace {

// A sprite takes one unit of its paragraph; the line breaker sees it as a digit, so that the
// sprite digits of a number stay together.
constexpr char16_t SpriteUnit = u'0';

// ---- what a paragraph is made of (per call: colours and sprites may differ) ----

struct Paragraph {
    std::u16string text;
    std::vector<uint32_t> spanOf;   // per unit: the span it came from
    std::vector<size_t> byteOf;     // per unit: offset in the spans' text taken together
    std::vector<uint32_t> sprites;  // units that are sprites, ascending
};

// SpriteWidth and DrawSprite index the sprite set without a range check; they rely on Split
// letting only spans that pass here into `Paragraph::sprites`.
bool IsSprite(const TextStyle& style, const TextSpan& span) {
    return span.sprite >= 0 && style.sprites != nullptr && size_t(span.sprite) < style.sprites->size();
}

// Starts with one paragraph and adds one per newline, so empty text still gives a paragraph and
// "a\n" gives two, the second empty. The three per-unit vectors grow together in `push` and must
// keep the same length.
std::vector<Paragraph> Split(const std::vector<TextSpan>& spans, const TextStyle& style) {
    std::vector<Paragraph> paragraphs(1);
    size_t bytes = 0;
    const auto push = [&](char32_t cp, uint32_t span, size_t at) {
        Paragraph& p = paragraphs.back();
        char16_t units[2];
        size_t count = 0;
        // A code point above U+FFFF becomes two units; both get the same span and byte offset, so
        // either half leads back to the source text.
        U16_APPEND_UNSAFE(units, count, cp);
        for (size_t k = 0; k < count; ++k) {
            p.text.push_back(units[k]);
            p.spanOf.push_back(span);
            p.byteOf.push_back(at);
        }
    };
    for (uint32_t s = 0; s < spans.size(); ++s) {
        const TextSpan& span = spans[s];
        if (span.sprite >= 0) {
            // The unit's index is noted before `push` adds the unit, which also keeps `sprites`
            // ascending. A sprite number outside an existing set adds nothing at all.
            if (IsSprite(style, span)) {
                paragraphs.back().sprites.push_back(uint32_t(paragraphs.back().text.size()));
                push(SpriteUnit, s, bytes);
            } else if (style.sprites == nullptr && span.sprite <= 9) {
                // Without a sprite set, the digit sprites are the font's own digits.
                push(char32_t('0' + span.sprite), s, bytes);
            }
            // A sprite span leaves `bytes` as it is and its own text is ignored, so byte offsets
            // count the text of the plain spans only.
            continue;
        }
        size_t i = 0;
        while (i < span.text.size()) {
            const Utf8::Step step = Utf8::Next(span.text, i);
            // For the spans "ab" and "c\nd", `c` gets offset 2 and `d` offset 4: the newline takes
            // a byte but no unit.
            const size_t at = bytes + i;
            i += step.length;
            // Dropping the carriage return makes "\r\n" a single paragraph break.
            if (step.codePoint == '\r') continue;
            if (step.codePoint == '\n') {
                paragraphs.emplace_back();
                continue;
            }
            push(step.codePoint == '\t' ? char32_t(' ') : step.codePoint, s, at);
        }
        bytes += span.text.size();
    }
    return paragraphs;
}

// ---- shaping (cached: it depends only on the font, the size, the text and where sprites are) ----

struct Glyph {
    uint32_t id;
    // Index of a unit in the whole paragraph, not in the run; it is the link back to the span, the
    // byte offset and the line.
    uint32_t cluster;
    float advance;
    float dx;
    float dy;
};

// Covers units [start, end) of the paragraph. A sprite run is one unit long and has neither face
// nor glyphs.
struct Run {
    uint32_t start = 0;
    uint32_t end = 0;
    bool sprite = false;
    FaceRef face;
    std::vector<Glyph> glyphs;  // in visual order within the run
};

// Where a line may start. Inside a word or phrase (between two letters, as ICU allows in Korean,
// in Japanese, and in Thai by its dictionary) is weaker than after a space or a punctuation mark:
// how weak depends on the language (see `BreakRules`).
enum class BreakKind : uint8_t { Word, InsidePhrase };

// Handed out as shared const data by the cache, so nothing in it may depend on colours, sprite
// sizes or the wrap width.
struct Shaped {
    std::vector<Run> runs;
    std::vector<uint32_t> breaks;       // units where a line may start, ascending, inside the text
    std::vector<BreakKind> breakKinds;  // per entry of `breaks`
    // Breaks inside a phrase are taken only for a phrase wider than the line (Korean, Japanese);
    // otherwise like any other, though a label shrinks first to avoid them (Thai).
    bool phraseWhole = false;
    std::vector<uint8_t> clusterStart;  // per unit: a glyph cluster or a sprite starts here
    // Units that start no cluster hold 0, and so do sprites, whose width the Layouter works out
    // from the style.
    std::vector<float> advance;         // per unit: the advance of the cluster that starts here
    int missing = 0;
};

// Marks, the zero-width joiners (U+200C, U+200D) and variation selectors act on the character
// before them. Itemize keeps them in that character's run, since the shaper can't combine across
// runs.
bool IsJoining(char32_t cp) {
    const int8_t category = u_charType(UChar32(cp));
    return category == U_NON_SPACING_MARK || category == U_COMBINING_SPACING_MARK || category == U_ENCLOSING_MARK ||
           cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// Kana and ideographs share one run: the shaper treats them alike and Japanese mixes them in
// nearly every word.
UScriptCode ScriptClass(UScriptCode script) {
    return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || script == USCRIPT_KATAKANA_OR_HIRAGANA
               ? USCRIPT_HAN
               : script;
}

// Runs of one face and one script, sprites alone.
struct Item {
    uint32_t start, end;
    bool sprite;
    FaceRef face;
    UScriptCode script;  // USCRIPT_COMMON when the run has no script of its own
};

// Walks the paragraph by code point and either extends the last item or opens a new one. The items
// cover all units in order without gaps. "1A" is one item when one face has both: it opens without
// a script and takes Latin from the `A`. A Latin letter followed by an ideograph gives two.
std::vector<Item> Itemize(const Paragraph& p, const Font& font) {
    std::vector<Item> items;
    size_t nextSprite = 0;
    uint32_t i = 0;
    const uint32_t length = uint32_t(p.text.size());
    while (i < length) {
        // Only this list tells a sprite from a typed "0", as both are the same unit in the text.
        if (nextSprite < p.sprites.size() && p.sprites[nextSprite] == i) {
            items.push_back({i, i + 1, true, nullptr, USCRIPT_COMMON});
            ++nextSprite;
            ++i;
            continue;
        }
        const uint32_t at = i;
        UChar32 cp = 0;
        // Moves `i` past the whole code point, two units for a surrogate pair, so an item never
        // ends in the middle of one.
        U16_NEXT(p.text.data(), i, length, cp);
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = ScriptClass(uscript_getScript(cp, &status));
        // Spaces, digits, punctuation and marks mostly have no script of their own; being weak,
        // they go along with whatever run is open.
        const bool strong = script != USCRIPT_COMMON && script != USCRIPT_INHERITED && script != USCRIPT_INVALID_CODE;
        // Text after a sprite always opens a new item, even in the same face and script.
        Item* run = items.empty() || items.back().sprite ? nullptr : &items.back();
        const bool sameScript = !strong || run == nullptr || run->script == USCRIPT_COMMON || run->script == script;
        // Staying in the open run is tried before asking for a face, so a fallback face keeps the
        // spaces and punctuation it can draw and the text isn't split at each of them.
        bool stays = false;
        if (run != nullptr) {
            // An emoji goes to the face chosen for it, and a picture font draws only emoji.
            const bool pictures = Font::IsEmoji(char32_t(cp)) || run->face->IsColor();
            stays = IsJoining(char32_t(cp)) || (sameScript && (pictures ? run->face == font.FaceFor(char32_t(cp))
                                                                        : run->face->HasGlyph(char32_t(cp))));
        }
        if (stays) {
            run->end = i;
            // The first strong character settles the script of a run that opened with weak ones;
            // from then on another script ends the run.
            if (strong && run->script == USCRIPT_COMMON) run->script = script;
            continue;
        }
        const FaceRef& face = font.FaceFor(char32_t(cp));
        // The face chosen for the character can still be the run's own, for instance when that
        // face has no glyph for it. Extending the run avoids a needless split.
        if (run != nullptr && run->face == face && sameScript) {
            run->end = i;
            if (strong && run->script == USCRIPT_COMMON) run->script = script;
            continue;
        }
        items.push_back({at, i, false, face, strong ? script : USCRIPT_COMMON});
    }
    return items;
}

// One buffer for all shaping, created on first use and kept. Its contents last only until the next
// Shape call clears it, so glyphs must be copied out before that.
hb_buffer_t* SharedBuffer() {
    static hb_buffer_t* buffer = hb_buffer_create();
    return buffer;
}

// Returns the breaker for a language tag, made once and owned by the map. A failure is stored as
// null too, so it is logged once per language and later calls return null at once.
icu::BreakIterator* LineBreaker(const std::string& language) {
    static std::map<std::string, std::unique_ptr<icu::BreakIterator>> breakers;
    if (auto it = breakers.find(language); it != breakers.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = language.empty() ? icu::Locale::getRoot() : icu::Locale::forLanguageTag(language, status);
    // A tag ICU can't parse falls back to the root locale's rules instead of leaving the text
    // without breaks.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        locale = icu::Locale::getRoot();
    }
    // Japanese wraps between phrases (by ICU's dictionary), not between any two characters.
    if (std::string_view(locale.getLanguage()) == "ja") locale.setKeywordValue("lw", "phrase", status);
    // Forgets a failure to set the keyword: ICU calls do nothing when handed a failed status, and
    // ordinary line breaking is still wanted then.
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaker(icu::BreakIterator::createLineInstance(locale, status));
    if (U_FAILURE(status)) {
        Log::Error(std::string("ICU has no line breaker: ") + u_errorName(status));
        breaker.reset();
    }
    return breakers.emplace(language, std::move(breaker)).first->second.get();
}

// The Thai presentation glyphs (private use, from the message texts' display fix-up) stand for
// the marks they draw; the line breaker's dictionary knows only the marks.
char16_t ThaiMarkOf(char16_t unit) {
    // Maps one unit to one unit, so break positions found in the mapped text hold for the
    // original. For example 0xF702 gives 0x0E34 + 1 = 0x0E35, while 0xF706 and 0xF70B both give
    // 0x0E49.
    if (unit < 0xF700 || unit > 0xF71A) return unit;
    if (unit == 0xF700) return 0x0E10;
    if (unit <= 0xF704) return char16_t(0x0E34 + (unit - 0xF701));
    if (unit <= 0xF709) return char16_t(0x0E48 + (unit - 0xF705));
    if (unit <= 0xF70E) return char16_t(0x0E48 + (unit - 0xF70A));
    if (unit == 0xF70F) return 0x0E0D;
    if (unit == 0xF710) return 0x0E31;
    if (unit == 0xF711) return 0x0E4D;
    if (unit == 0xF712) return 0x0E47;
    if (unit <= 0xF717) return char16_t(0x0E48 + (unit - 0xF713));
    return char16_t(0x0E38 + (unit - 0xF718));
}

// Digits count as well, and with them the unit that stands for a sprite, so a break between a
// letter and a sprite is judged like one between two letters.
bool IsLetterLike(UChar32 cp) { return (U_GET_GC_MASK(cp) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0; }

bool HasSpace(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit == u' ' || unit == 0x3000; });
}

// Korean keeps its words whole (CSS word-break: keep-all): a line breaks at spaces, between
// syllables only when a word is wider than the line. Japanese texts with spaces between their
// phrases (as children's texts are written) break at those spaces, inside a phrase only when the
// phrase is wider than the line; without spaces, between ICU's phrases. Thai breaks between the
// dictionary's words, but a label that can still fit shrinks rather than cut a compound in two.
std::vector<BreakKind> BreakRules(const std::string& language, const std::u16string& text,
                                  const std::vector<uint32_t>& breaks) {
    // Only the language subtag counts: "ko-KR" gives "ko", and a tag without a hyphen is taken
    // whole.
    const std::string_view primary = std::string_view(language).substr(0, language.find('-'));
    const bool phrases = primary == "ko" || primary == "th" || (primary == "ja" && HasSpace(text));
    std::vector<BreakKind> kinds(breaks.size(), BreakKind::Word);
    if (!phrases) return kinds;
    for (size_t i = 0; i < breaks.size(); ++i) {
        UChar32 before = 0, after = 0;
        // Each break must lie strictly inside the text, as Shape ensures, so that there is a
        // character on both sides to read.
        int32_t at = int32_t(breaks[i]);
        // `after` is read first because U16_PREV then moves `at` back over the character before
        // the break. A break after a space has the space as `before` and stays `Word`; one between
        // two Hangul syllables becomes `InsidePhrase`.
        U16_GET(text.data(), 0, at, int32_t(text.size()), after);
        U16_PREV(text.data(), 0, at, before);
        if (IsLetterLike(before) && IsLetterLike(after)) kinds[i] = BreakKind::InsidePhrase;
    }
    return kinds;
}

// Shapes each item on its own, then finds the breaks over the whole paragraph, since a break may
// fall inside a run or between two. An empty paragraph gives no runs and no breaks.
std::shared_ptr<const Shaped> Shape(const Paragraph& p, const Font& font, int pixelSize) {
    auto shaped = std::make_shared<Shaped>();
    const uint32_t length = uint32_t(p.text.size());
    shaped->clusterStart.assign(length, 0);
    shaped->advance.assign(length, 0.0f);
    hb_buffer_t* buffer = SharedBuffer();
    const hb_language_t language = font.Language().empty() ? hb_language_get_default()
                                                           : hb_language_from_string(font.Language().c_str(), -1);
    for (const Item& item : Itemize(p, font)) {
        Run run{item.start, item.end, item.sprite, item.face, {}};
        if (item.sprite) {
            // A sprite counts as a cluster of its own, so a word may be cut right before it.
            shaped->clusterStart[item.start] = 1;
            shaped->runs.push_back(std::move(run));
            continue;
        }
        hb_buffer_clear_contents(buffer);
        // The shaper gets the whole paragraph with the item's range. That lets it see the
        // neighbouring characters as context and makes the cluster values paragraph indices.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(p.text.data()), int(length), item.start,
                            int(item.end - item.start));
        const hb_script_t script = item.script == USCRIPT_COMMON
                                       ? HB_SCRIPT_COMMON
                                       : hb_script_from_string(uscript_getShortName(item.script), -1);
        hb_buffer_set_script(buffer, script);
        const hb_direction_t direction = hb_script_get_horizontal_direction(script);
        // HarfBuzz reports no single direction for a few scripts that are written both ways; those
        // are shaped left to right.
        hb_buffer_set_direction(buffer, direction == HB_DIRECTION_INVALID ? HB_DIRECTION_LTR : direction);
        hb_buffer_set_language(buffer, language);
        // Only a run that touches the paragraph's start or end is marked so; an inner run must not
        // be shaped as if the text began or ended there.
        hb_buffer_set_flags(buffer, hb_buffer_flags_t((item.start == 0 ? HB_BUFFER_FLAG_BOT : 0) |
                                                      (item.end == length ? HB_BUFFER_FLAG_EOT : 0)));
        hb_font_t* hbFont = item.face->ShapingFont(pixelSize);
        // Without a shaping font the run is left out: its units keep advance 0 and start no
        // cluster, so they take no room and draw nothing.
        if (hbFont == nullptr) continue;
        hb_shape(hbFont, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        run.glyphs.reserve(count);
        for (unsigned g = 0; g < count; ++g) {
            const uint32_t cluster = std::min(infos[g].cluster, length - 1);
            // Positions come in 64ths of a pixel: an advance of 640 is 10 pixels.
            const Glyph glyph{infos[g].codepoint, cluster, positions[g].x_advance / 64.0f,
                              positions[g].x_offset / 64.0f, positions[g].y_offset / 64.0f};
            // Glyph 0 is the font's "not defined" glyph, so this counts characters no face could
            // draw.
            if (glyph.id == 0) ++shaped->missing;
            shaped->clusterStart[cluster] = 1;
            // Several glyphs may share a cluster, such as a letter and its mark; with advances 9
            // and 0 the unit holds 9. Summing per cluster also works when glyphs arrive right to
            // left.
            shaped->advance[cluster] += glyph.advance;
            run.glyphs.push_back(glyph);
        }
        shaped->runs.push_back(std::move(run));
    }
    // A text of one unit has no inner position to break at. Without a breaker `breaks` stays
    // empty, and a line that is too wide can only be cut between clusters.
    if (icu::BreakIterator* breaker = length > 1 ? LineBreaker(font.Language()) : nullptr) {
        std::u16string units = p.text;
        std::transform(units.begin(), units.end(), units.begin(), ThaiMarkOf);
        // This constructor only refers to `units` and copies nothing, so `units` must outlive the
        // loop below. The breaker is kept between calls, so each use has to start with setText.
        const icu::UnicodeString text(false, units.data(), int32_t(length));
        breaker->setText(text);
        // The breaker also reports 0 and the text's end; neither starts a line inside the text, so
        // both are left out.
        for (int32_t at = breaker->first(); at != icu::BreakIterator::DONE; at = breaker->next())
            if (at > 0 && uint32_t(at) < length) shaped->breaks.push_back(uint32_t(at));
        // Takes the mapped units, because private-use glyphs are neither letters nor marks and
        // would make Thai breaks look like `Word`.
        shaped->breakKinds = BreakRules(font.Language(), units, shaped->breaks);
        shaped->phraseWhole = !font.Language().starts_with("th");
    }
    return shaped;
}

// Shaped paragraphs of the texts laid out lately; a screen's labels all fit in it.
class ShapeCache {
public:
    // Returns the stored result for the same font, size, text and sprite places, or shapes and
    // stores it. The caller shares ownership, so a result stays valid after it is dropped from the
    // cache.
    std::shared_ptr<const Shaped> Get(const Paragraph& p, const Font& font, int pixelSize) {
        std::string key;
        key.reserve(16 + p.text.size() * 2 + p.sprites.size() * 4);
        const auto put = [&key](const void* data, size_t size) { key.append(static_cast<const char*>(data), size); };
        // The key names neither language nor faces; the serial stands for them, so a font that
        // would shape differently needs another serial.
        const uint64_t serial = font.Serial();
        put(&serial, sizeof serial);
        put(&pixelSize, sizeof pixelSize);
        // The count comes before the positions so that the bytes of a sprite position can't be
        // taken for text.
        const uint32_t sprites = uint32_t(p.sprites.size());
        put(&sprites, sizeof sprites);
        put(p.sprites.data(), p.sprites.size() * sizeof(uint32_t));
        put(p.text.data(), p.text.size() * sizeof(char16_t));
        if (auto it = entries_.find(key); it != entries_.end()) {
            // Moves the entry to the front as the most recently used. Splicing keeps list
            // iterators valid, so `place` needs no update.
            order_.splice(order_.begin(), order_, it->second.place);
            return it->second.shaped;
        }
        std::shared_ptr<const Shaped> shaped = Shape(p, font, pixelSize);
        units_ += p.text.size();
        // The list takes its copy of the key before the map moves the original away.
        order_.push_front(key);
        entries_.emplace(std::move(key), Entry{shaped, order_.begin(), p.text.size()});
        // Drops the least recently used until both limits hold. The newest entry is at the front
        // and is never dropped, so one text above MaxUnits is still cached, alone.
        while (entries_.size() > MaxEntries || (units_ > MaxUnits && entries_.size() > 1)) {
            auto oldest = entries_.find(order_.back());
            units_ -= oldest->second.units;
            entries_.erase(oldest);
            order_.pop_back();
        }
        return shaped;
    }

private:
    static constexpr size_t MaxEntries = 4096;
    static constexpr size_t MaxUnits = 1 << 21;
    struct Entry {
        std::shared_ptr<const Shaped> shaped;
        std::list<std::string>::iterator place;
        size_t units;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;
    size_t units_ = 0;
};

ShapeCache& Cache() {
    static ShapeCache cache;
    return cache;
}

// ---- lines ----

struct Line {
    // Index into the Layouter's paragraphs; `start` and `end` are units of that paragraph.
    size_t paragraph;
    uint32_t start;
    uint32_t end;
    // Leaves out the spaces that end the line, though they still belong to [start, end).
    float width;
    bool wrapped;  // starts where the line before it was wrapped
};

// Decides which blanks may hang past the end of a line. Others, such as the no-break space, count
// towards its width.
bool IsSpace(char16_t unit) { return unit == u' ' || unit == 0x3000; }

// Lays out one text for one call. Check Valid first, then call Break once, then Metrics, then
// Draw: Break adds to the counters that Metrics reports and doesn't reset them. It keeps
// references to the spans and the style, which must outlive it.
class Layouter {
public:
    Layouter(const std::vector<TextSpan>& spans, const TextStyle& style) : spans_(spans), style_(style) {
        if (!style.font) return;
        const FaceMetrics metrics = style.font->Primary().Metrics(style.pixelSize);
        // Without a line height nothing can be placed, so the object stays invalid, as it does
        // without a font.
        if (metrics.lineSkip <= 0) return;
        valid_ = true;
        // Set before the loop below, because SpriteWidth scales sprites by it.
        ascent_ = metrics.ascent;
        fontHeight_ = metrics.height;
        lineSkip_ = metrics.lineSkip * style.lineSpacing;
        for (Paragraph& p : Split(spans, style)) {
            Laid laid;
            laid.shaped = Cache().Get(p, *style.font, style.pixelSize);
            // One entry more than there are units: `widths[i]` is the width before unit i.
            // Advances 10, 0, 12 give 0, 10, 10, 22, so any range is measured with one
            // subtraction.
            laid.widths.assign(p.text.size() + 1, 0.0f);
            size_t nextSprite = 0;
            for (size_t i = 0; i < p.text.size(); ++i) {
                float w = laid.shaped->advance[i];
                if (nextSprite < p.sprites.size() && p.sprites[nextSprite] == i) {
                    w = SpriteWidth(spans_[p.spanOf[i]]);
                    ++nextSprite;
                }
                laid.widths[i + 1] = laid.widths[i] + w;
            }
            laid.source = std::move(p);
            paragraphs_.push_back(std::move(laid));
        }
    }

    bool Valid() const { return valid_; }

    // Fills lines greedily, from one allowed break to the next. Say "aaa bbb ccc" has words 40
    // wide, spaces 10 wide and a wrap width of 100. Up to unit 4 it measures 40, up to 8 it
    // measures 90, up to 11 it measures 140, so the line ends at 8 and the result is [0, 8) and
    // [8, 11).
    std::vector<Line> Break(float wrapWidth) {
        std::vector<Line> lines;
        for (size_t index = 0; index < paragraphs_.size(); ++index) {
            const Laid& p = paragraphs_[index];
            const uint32_t length = uint32_t(p.source.text.size());
            // No wrap width means one line per paragraph, however wide.
            if (wrapWidth <= 0) {
                lines.push_back({index, 0, length, Visible(p, 0, length), false});
                continue;
            }
            // The open line is [start, end), where `end` is the last break known to fit.
            uint32_t start = 0, end = 0;
            bool wrapped = false;
            // Closes the open line at `to` and opens the next there. It moves `start`, which
            // SplitPhrase sees through its reference parameter.
            const auto emit = [&](uint32_t to) {
                lines.push_back({index, start, to, Visible(p, start, to), wrapped});
                start = to;
                wrapped = true;
            };
            const auto place = [&](uint32_t to) {
                // Needs `end > start`, or a first phrase that is too wide would close an empty
                // line before it.
                if (end > start && Visible(p, start, to) > wrapWidth) {
                    if (InsidePhrase(p, end)) ++phraseBreaks_;
                    emit(end);
                }
                // Reached when the phrase is too wide even on a line of its own; what remains of
                // it after splitting stays open for the next phrase to follow.
                if (Visible(p, start, to) > wrapWidth) SplitPhrase(p, start, to, wrapWidth, emit);
                end = to;
            };
            const Shaped& shaped = *p.shaped;
            // Languages that keep phrases whole skip the inner breaks here; SplitPhrase comes back
            // to them only if the phrase is wider than the line.
            for (size_t b = 0; b < shaped.breaks.size(); ++b)
                if (!shaped.phraseWhole || shaped.breakKinds[b] == BreakKind::Word) place(shaped.breaks[b]);
            place(length);
            // The rest is pushed even when empty, so a blank paragraph still takes up a line.
            lines.push_back({index, start, end, Visible(p, start, end), wrapped});
        }
        return lines;
    }

    TextMetrics Metrics(const std::vector<Line>& lines) const {
        TextMetrics metrics;
        bool any = false;
        for (const Line& line : lines) {
            metrics.width = std::max(metrics.width, line.width);
            // True once a line has something other than spaces.
            any = any || Trimmed(paragraphs_[line.paragraph], line.start, line.end) > line.start;
        }
        for (const Laid& p : paragraphs_) metrics.missingGlyphs += p.shaped->missing;
        metrics.forcedBreaks = forcedBreaks_;
        metrics.phraseBreaks = phraseBreaks_;
        // Text of nothing but spaces measures as nothing, which makes Draw return an empty buffer;
        // the counters are still passed on.
        if (!any) return {0, 0, 0, metrics.missingGlyphs, metrics.forcedBreaks, metrics.phraseBreaks};
        metrics.lines = int(lines.size());
        metrics.height = float(lines.size()) * lineSkip_;
        return metrics;
    }

    // Lists only the starts made by wrapping. A line that opens a paragraph is left out, since the
    // text's own newline already marks it.
    TextBreaks Breaks(const std::vector<Line>& lines) const {
        TextBreaks breaks;
        for (const Line& line : lines)
            if (line.wrapped) breaks.lineStarts.push_back(paragraphs_[line.paragraph].source.byteOf[line.start]);
        return breaks;
    }

    // Needs no Break: it walks the runs as shaped, and sprite runs have no glyphs to give. The
    // face pointers are bare and don't keep the faces alive.
    std::vector<ShapedGlyph> Glyphs() const {
        std::vector<ShapedGlyph> glyphs;
        for (const Laid& p : paragraphs_)
            for (const Run& run : p.shaped->runs)
                for (const Glyph& glyph : run.glyphs)
                    glyphs.push_back({glyph.id, p.source.byteOf[glyph.cluster], run.face.get()});
        return glyphs;
    }

    // Takes the lines from Break and the metrics made from the same lines, since the buffer's size
    // and the alignment come from them. The pixels start transparent and are RGBA with straight
    // alpha.
    PixelBuffer Draw(const std::vector<Line>& lines, const TextMetrics& metrics) const {
        PixelBuffer out;
        if (metrics.lines == 0) return out;
        // Rounded up so that the last partial pixel has room, and at least 1 so that text without
        // width still gives a buffer.
        out.width = std::max(1, int(std::ceil(metrics.width)));
        out.height = std::max(1, int(std::ceil(metrics.height)));
        out.pixels.assign(size_t(out.width) * size_t(out.height) * 4, 0);
        for (size_t l = 0; l < lines.size(); ++l) {
            const Line& line = lines[l];
            const Laid& p = paragraphs_[line.paragraph];
            float pen = 0;
            if (style_.alignX == TextAlignX::Center) pen = (metrics.width - line.width) * 0.5f;
            if (style_.alignX == TextAlignX::Right) pen = metrics.width - line.width;
            const float top = float(l) * lineSkip_;
            const float baseline = top + ascent_;
            for (const Run& run : p.shaped->runs) {
                // Runs belong to the paragraph and may reach over several lines, so each line
                // takes its overlapping runs and then only the glyphs whose cluster is its own.
                if (run.end <= line.start || run.start >= line.end) continue;
                if (run.sprite) {
                    const TextSpan& span = spans_[p.source.spanOf[run.start]];
                    DrawSprite(out, span, ColorOf(span), pen, top);
                    pen += SpriteWidth(span);
                    continue;
                }
                for (const Glyph& glyph : run.glyphs) {
                    if (glyph.cluster < line.start || glyph.cluster >= line.end) continue;
                    const TextSpan& span = spans_[p.source.spanOf[glyph.cluster]];
                    // The pen stays fractional and only each glyph's place is rounded, so rounding
                    // errors don't add up along the line. `dy` is subtracted because it points up
                    // while rows go down. A glyph without a bitmap still moves the pen.
                    if (const GlyphBitmap* bitmap = run.face->Glyph(style_.pixelSize, glyph.id))
                        DrawGlyph(out, *bitmap, ColorOf(span), int(std::lround(pen + glyph.dx)) + bitmap->left,
                                  int(std::lround(baseline - glyph.dy)) - bitmap->top);
                    pen += glyph.advance;
                }
            }
        }
        return out;
    }

private:
    struct Laid {
        Paragraph source;
        std::shared_ptr<const Shaped> shaped;
        std::vector<float> widths;  // prefix sums of the units' advances
    };

    static uint32_t Trimmed(const Laid& p, uint32_t from, uint32_t to) {
        while (to > from && IsSpace(p.source.text[to - 1])) --to;
        return to;
    }

    // The width of units [from, to) without the spaces that end it.
    static float Visible(const Laid& p, uint32_t from, uint32_t to) {
        return p.widths[Trimmed(p, from, to)] - p.widths[from];
    }

    // Positions that aren't breaks, such as 0, give false.
    static bool InsidePhrase(const Laid& p, uint32_t at) {
        const std::vector<uint32_t>& breaks = p.shaped->breaks;
        const auto it = std::lower_bound(breaks.begin(), breaks.end(), at);
        return it != breaks.end() && *it == at &&
               p.shaped->breakKinds[size_t(it - breaks.begin())] == BreakKind::InsidePhrase;
    }

    // A phrase wider than the whole line breaks where ICU allows inside it (for phrases kept
    // whole), and what is still wider is cut between glyph clusters, the last resort. `from` is
    // where the open line starts; `emit` moves it on.
    template <class Emit>
    void SplitPhrase(const Laid& p, const uint32_t& from, uint32_t to, float wrapWidth, Emit& emit) {
        // `from` is a reference to Break's `start`, so after each `emit` the widths below are
        // measured from the new line's start.
        const std::vector<uint32_t>& breaks = p.shaped->breaks;
        uint32_t cut = from;
        const auto take = [&](uint32_t at) {
            // The piece still fits on the open line, so `cut` remembers it as the place to break
            // if the next one doesn't.
            if (Visible(p, from, at) <= wrapWidth) {
                cut = at;
                return;
            }
            if (cut > from) {
                ++phraseBreaks_;
                emit(cut);
            }
            if (Visible(p, from, at) > wrapWidth) SplitWord(p, from, at, wrapWidth, emit);
            cut = at;
        };
        // Otherwise Break has already tried each inner break, and only cutting the word is left.
        if (p.shaped->phraseWhole)
            for (auto it = std::upper_bound(breaks.begin(), breaks.end(), from); it != breaks.end() && *it < to; ++it)
                take(*it);
        take(to);
    }

    // Cuts [from, to) after the last cluster that fits. With clusters 10 wide, one unit each, and
    // a width of 25, four of them are cut once, after the second, and the other two stay on the
    // open line. A single cluster wider than the line is left to stick out, so the loop always
    // gets on.
    template <class Emit>
    void SplitWord(const Laid& p, uint32_t from, uint32_t to, float wrapWidth, Emit& emit) {
        uint32_t cut = from;
        for (uint32_t at = from + 1; at <= to; ++at) {
            // Only the start of a cluster is a valid cut, so a letter keeps its marks and a
            // ligature stays whole.
            if (at < to && !p.shaped->clusterStart[at]) continue;
            if (cut > from && Visible(p, from, at) > wrapWidth) {
                emit(cut);
                ++forcedBreaks_;
                // `from` is a copy here, so it has to follow the start that `emit` has just moved.
                from = cut;
            }
            cut = at;
        }
    }

    // A span without a colour takes the style's colour at alpha 1, so the style's own alpha has no
    // effect here.
    Color ColorOf(const TextSpan& span) const { return span.color ? *span.color : style_.color.WithAlpha(1.0f); }

    // Scales the sprite to the height of the ascent and keeps its proportions: with an ascent of
    // 24, a 32 x 16 sprite is 48 wide.
    float SpriteWidth(const TextSpan& span) const {
        const Sprite& sprite = *(*style_.sprites)[size_t(span.sprite)];
        return ascent_ * sprite.Rect().width / std::max(1.0f, sprite.Rect().height);
    }

    // Lays a straight-alpha colour over the pixel. White at 0.5 over opaque black gives alpha 1
    // and 0.5 per channel, stored as 128. `a` must lie within 0 to 1, since only the colour
    // channels are clamped.
    static void BlendPixel(uint8_t* dst, float r, float g, float b, float a) {
        const float da = dst[3] / 255.0f;
        const float outA = a + da * (1 - a);
        // Nothing is visible in either layer, and the division by `outA` below would have no
        // meaning.
        if (outA <= 0) return;
        const auto mix = [&](float src, uint8_t d) {
            return uint8_t(std::lround(std::clamp((src * a + d / 255.0f * da * (1 - a)) / outA, 0.0f, 1.0f) * 255));
        };
        dst[0] = mix(r, dst[0]);
        dst[1] = mix(g, dst[1]);
        dst[2] = mix(b, dst[2]);
        dst[3] = uint8_t(std::lround(outA * 255));
    }

    static void DrawGlyph(PixelBuffer& out, const GlyphBitmap& bitmap, const Color& color, int ox, int oy) {
        if (!bitmap.rgba.empty()) {
            // A colour glyph keeps its own colours; only the text's alpha applies.
            for (int y = 0; y < bitmap.height; ++y) {
                const int ty = oy + y;
                if (ty < 0 || ty >= out.height) continue;
                for (int x = 0; x < bitmap.width; ++x) {
                    const int tx = ox + x;
                    const uint8_t* px = &bitmap.rgba[(size_t(y) * size_t(bitmap.width) + size_t(x)) * 4];
                    // Skipping alpha 0 also protects the division by `a` below.
                    if (px[3] == 0 || tx < 0 || tx >= out.width) continue;
                    const float a = px[3] / 255.0f;
                    // The bitmap's colours are premultiplied while BlendPixel wants them straight:
                    // a channel of 64 at alpha 128 becomes 0.5.
                    BlendPixel(&out.pixels[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4], px[0] / 255.0f / a,
                               px[1] / 255.0f / a, px[2] / 255.0f / a, a * color.a);
                }
            }
            return;
        }
        for (int y = 0; y < bitmap.height; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= out.height) continue;
            const uint8_t* row = &bitmap.coverage[size_t(y) * size_t(bitmap.width)];
            for (int x = 0; x < bitmap.width; ++x) {
                const int tx = ox + x;
                if (row[x] == 0 || tx < 0 || tx >= out.width) continue;
                // Coverage scales the colour's alpha: 51 of 255 at alpha 0.5 gives 0.1.
                BlendPixel(&out.pixels[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4], color.r, color.g, color.b,
                           row[x] / 255.0f * color.a);
            }
        }
    }

    void DrawSprite(PixelBuffer& out, const TextSpan& span, const Color& color, float x, float top) const {
        const Sprite& sprite = *(*style_.sprites)[size_t(span.sprite)];
        const Texture& texture = *sprite.GetTexture();
        const Sprite::Frame& frame = sprite.Rect();
        const int w = std::max(1, int(std::lround(SpriteWidth(span))));
        const int h = std::max(1, int(std::lround(ascent_)));
        // The sprite sits on the baseline, filling the ascent.
        const int ox = int(std::lround(x));
        const int oy = int(std::lround(top + (lineSkip_ - fontHeight_) * 0.5f));
        // The frame's `y` counts from the texture's bottom while its rows are read from the top.
        // In a texture 256 high, a frame at y 200 of height 32 starts at row 24.
        const float frameTop = float(texture.Height()) - (frame.y + frame.height);
        for (int y = 0; y < h; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= out.height) continue;
            const int sy = std::clamp(int(frameTop + (y + 0.5f) * frame.height / float(h)), 0, texture.Height() - 1);
            for (int px = 0; px < w; ++px) {
                const int tx = ox + px;
                if (tx < 0 || tx >= out.width) continue;
                // Takes the nearest texel at the pixel's centre: a frame 20 wide drawn 10 wide
                // reads column 1 for the first pixel and 3 for the second. The clamp keeps a frame
                // that touches the edge inside the texture.
                const int sx = std::clamp(int(frame.x + (px + 0.5f) * frame.width / float(w)), 0, texture.Width() - 1);
                const uint8_t* s = &texture.Pixels()[(size_t(sy) * size_t(texture.Width()) + size_t(sx)) * 4];
                if (s[3] == 0) continue;
                float r = s[0] / 255.0f, g = s[1] / 255.0f, b = s[2] / 255.0f, a = s[3] / 255.0f;
                // Without `tint` the sprite keeps its own colours and alpha, and the span's colour
                // is ignored altogether.
                if (span.tint) {
                    r *= color.r;
                    g *= color.g;
                    b *= color.b;
                    a *= color.a;
                }
                BlendPixel(&out.pixels[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4], r, g, b, a);
            }
        }
    }

    const std::vector<TextSpan>& spans_;
    const TextStyle& style_;
    bool valid_ = false;
    float ascent_ = 0;
    float fontHeight_ = 0;
    float lineSkip_ = 0;
    int forcedBreaks_ = 0;
    int phraseBreaks_ = 0;
    std::vector<Laid> paragraphs_;
};

}  // namespace

// A wrap width of 0 or less measures unwrapped. Without a usable font the result is empty and
// `breaks` is left untouched.
TextMetrics TextLayout::Measure(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth,
                                TextBreaks* breaks) {
    Layouter layouter(spans, style);
    if (!layouter.Valid()) return {};
    const std::vector<Line> lines = layouter.Break(wrapWidth);
    if (breaks) *breaks = layouter.Breaks(lines);
    return layouter.Metrics(lines);
}

std::vector<ShapedGlyph> TextLayout::Glyphs(const std::vector<TextSpan>& spans, const TextStyle& style) {
    Layouter layouter(spans, style);
    return layouter.Valid() ? layouter.Glyphs() : std::vector<ShapedGlyph>{};
}

// `metrics` is filled in every case, even when the text is blank and the returned buffer has no
// pixels.
PixelBuffer TextLayout::Rasterize(const std::vector<TextSpan>& spans, const TextStyle& style, float wrapWidth,
                                  TextMetrics* metrics) {
    Layouter layouter(spans, style);
    if (!layouter.Valid()) {
        if (metrics) *metrics = {};
        return {};
    }
    const std::vector<Line> lines = layouter.Break(wrapWidth);
    const TextMetrics measured = layouter.Metrics(lines);
    if (metrics) *metrics = measured;
    return layouter.Draw(lines, measured);
}

// The smallest share of its size a fitted label gives up to keep its phrases whole.
constexpr float MaxPhraseShrink = 0.75f;

// Finds the largest size at which the text fits the box, under rules that loosen step by step.
// `style` is a copy, so trying sizes doesn't change the caller's.
int TextLayout::FitSize(const std::vector<TextSpan>& spans, TextStyle style, float width, float height, bool wrap,
                        int minSize, int maxSize) {
    minSize = std::max(1, minSize);
    maxSize = std::max(minSize, maxSize);
    enum class Keep { Phrases, Words, Nothing };
    // Returns the largest size that fits under a rule, or 0 for none, which can't be mistaken for
    // a size because `minSize` is at least 1.
    const auto largest = [&](Keep keep) {
        const auto fits = [&](int size) {
            style.pixelSize = size;
            const TextMetrics m = Measure(spans, style, wrap ? width : 0);
            // Half a pixel of slack keeps fractional advances from costing a whole size. `Phrases`
            // forbids cut words too, so it is the stricter of the two rules.
            return m.width <= width + 0.5f && m.height <= height + 0.5f &&
                   (keep == Keep::Nothing || m.forcedBreaks == 0) && (keep != Keep::Phrases || m.phraseBreaks == 0);
        };
        if (fits(maxSize)) return maxSize;
        // Halves the range, which relies on a smaller size fitting wherever a larger one does.
        // `maxSize` was tried above, so the search ends one below it.
        int lo = minSize, hi = maxSize - 1, best = 0;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        return best;
    };
    // Shrinking comes before breaking inside a phrase, as long as it costs at most a quarter of
    // the size (a short label; a paragraph breaks between words instead), and before cutting a
    // word; a word is cut only when no allowed size keeps it whole.
    if (wrap) {
        const int phrases = largest(Keep::Phrases);
        if (phrases == maxSize) return phrases;
        const int words = largest(Keep::Words);
        // With 40 as the best size for whole words, 30 is accepted for whole phrases (40 * 0.75 =
        // 30), but 29 is not, and 40 is used with breaks inside phrases.
        if (phrases > 0 && float(phrases) >= float(words) * MaxPhraseShrink) return phrases;
        if (words > 0) return words;
    }
    const int any = largest(Keep::Nothing);
    // When nothing fits, the smallest size is returned all the same and the text overflows the
    // box.
    return any > 0 ? any : minSize;
}

}  // namespace platform::render
