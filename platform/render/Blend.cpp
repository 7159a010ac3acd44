/*
 * Blends or copies a rectangle of 32-bit pixels onto a target. Cut first clips the request into a
 * BlendJob; for a blend, Choose then turns the rule, the layout and the alpha flag into one
 * compiled kernel, which runs over the rows without testing them again. BlendPixel holds the
 * arithmetic in plain form, while the SSE2 and AVX2 paths compile BlendRows.inc against their own
 * V. Nothing is kept between calls but the best code path for the processor.
 */
#include "platform/render/Blend.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/render/Avx2.h"
#endif

namespace platform::render {

// Bytes R, G, B, A must read as the word 0xAABBGGRR, since ToArgb swaps the lowest and third bytes
// by fixed shifts.
static_assert(std::endian::native == std::endian::little, "pixel words are read in the machine's byte order");

namespace {

// SDL's three ways with a translucent ARGB8888 copy.
enum class Rule {
    PixelAlpha,  // alpha blend, no alpha modulation
    Modulated,   // alpha blend with alpha modulation
    Added,       // additive, with or without
};

// A blit after clipping: src and dst point at the first pixel that shows, pitches count bytes, and
// mod is the draw's alpha from 0 to 255.
struct BlendJob {
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int width, height;
    unsigned mod;
};

template <Rule rule, bool keepsAlpha>
uint32_t BlendPixel(uint32_t s, uint32_t d, unsigned mod) {
    const unsigned sourceAlpha = s >> 24;
    const auto channel = [](uint32_t word, int shift) { return unsigned(word >> shift) & 0xFFu; };
    uint32_t out = 0;
    if constexpr (rule == Rule::PixelAlpha) {
        if (sourceAlpha == 0) return d;
        // An opaque pixel replaces the whole word, top byte included, even where the target has no
        // alpha.
        if (sourceAlpha == 255) return s;
        for (int shift = 0; shift < 32; shift += 8) {
            const unsigned factor = shift == 24 ? 255 : sourceAlpha;
            // Both products are rounded down, so they add to at most 254 and cannot carry into the
            // next channel: 200 at alpha 128 over 100 gives 100 + 49 = 149.
            out |= ((channel(s, shift) * factor >> 8) + (channel(d, shift) * (255 - sourceAlpha) >> 8)) << shift;
        }
        return out;
    }
    // The two alphas combine first, rounded down: 128 with mod 128 gives 64, and a channel of 200
    // over 100 then becomes 50 + 74 = 124.
    const unsigned a = sourceAlpha * mod / 255;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned premultiplied = channel(s, shift) * a / 255;
        // The blend cannot pass 255, as its parts are at most a and 255 - a; the additive sum can,
        // so it is clamped.
        const unsigned c = rule == Rule::Modulated ? premultiplied + (255 - a) * channel(d, shift) / 255
                                                   : std::min(255u, premultiplied + channel(d, shift));
        out |= c << shift;
    }
    // Adding leaves the target's alpha alone, while blending never lowers it; without keepsAlpha
    // the top byte stays 0.
    if constexpr (keepsAlpha) out |= (rule == Rule::Modulated ? a + (255 - a) * (d >> 24) / 255 : d >> 24) << 24;
    return out;
}

// memcpy moves the words, so rows need no alignment. Builds for other processors hand this
// function out through GenericBlendRow, which fixes its parameter list.
template <Rule rule, SourcePixels layout, bool keepsAlpha>
void BlendRowPlain(const uint8_t* src, uint8_t* dst, int count, unsigned mod) {
    for (int i = 0; i < count; ++i) {
        uint32_t s = 0, d = 0;
        std::memcpy(&s, src + size_t(i) * 4, 4);
        std::memcpy(&d, dst + size_t(i) * 4, 4);
        const uint32_t out = BlendPixel<rule, keepsAlpha>(ToArgb<layout>(s), d, mod);
        std::memcpy(dst + size_t(i) * 4, &out, 4);
    }
}

namespace plain {
struct Kernels {
    template <Rule rule, SourcePixels layout, bool keepsAlpha>
    static void Run(const BlendJob& job) {
        for (int y = 0; y < job.height; ++y)
            BlendRowPlain<rule, layout, keepsAlpha>(job.src + size_t(y) * size_t(job.srcPitch),
                                                    job.dst + size_t(y) * size_t(job.dstPitch), job.width, job.mod);
    }
};
}  // namespace plain

#if defined(__x86_64__)

namespace sse2 {
// The 128-bit operations for BlendRows.inc, which is included below this struct and again below
// the AVX2 one. Both must offer the same names with the same meaning, so a change to one belongs
// in the other.
struct V {
    using R = __m128i;
    static constexpr int Pixels = 4;
    static R Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const R*>(at)); }
    static void Store(uint8_t* at, R v) { _mm_storeu_si128(reinterpret_cast<R*>(at), v); }
    static R Zero() { return _mm_setzero_si128(); }
    static R Set32(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static R Set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    static R Set16(uint16_t v) { return _mm_set1_epi16(short(v)); }
    static R And(R a, R b) { return _mm_and_si128(a, b); }
    static R Or(R a, R b) { return _mm_or_si128(a, b); }
    static R Xor(R a, R b) { return _mm_xor_si128(a, b); }
    // Inverts the first operand, not the second: the result is ~a & b.
    static R AndNot(R a, R b) { return _mm_andnot_si128(a, b); }
    static R Eq32(R a, R b) { return _mm_cmpeq_epi32(a, b); }
    // movemask gives one bit per byte, so 16 set bits mean that every lane of a comparison mask is
    // all ones.
    static bool All(R mask) { return _mm_movemask_epi8(mask) == 0xFFFF; }
    template <int n>
    static R Shr32(R a) {
        return _mm_srli_epi32(a, n);
    }
    template <int n>
    static R Shl32(R a) {
        return _mm_slli_epi32(a, n);
    }
    template <int n>
    static R Shr16(R a) {
        return _mm_srli_epi16(a, n);
    }
    // With zero as the second operand, each byte becomes a 16-bit lane of the same value, which
    // leaves room for products up to 255 * 255 = 65025.
    static R Lo8(R a, R zero) { return _mm_unpacklo_epi8(a, zero); }
    static R Lo32(R a, R b) { return _mm_unpacklo_epi32(a, b); }
    static R Hi32(R a, R b) { return _mm_unpackhi_epi32(a, b); }
    static R Hi8(R a, R zero) { return _mm_unpackhi_epi8(a, zero); }
    // Takes the lanes as signed and clamps them to 0..255, so 300 packs to 255 but a lane of
    // 0x8000 or more packs to 0.
    static R Pack16(R lo, R hi) { return _mm_packus_epi16(lo, hi); }
    static R Mul16(R a, R b) { return _mm_mullo_epi16(a, b); }
    static R MulHi16(R a, R b) { return _mm_mulhi_epu16(a, b); }
    static R Add16(R a, R b) { return _mm_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm_sub_epi16(a, b); }
    static R AddSat8(R a, R b) { return _mm_adds_epu8(a, b); }
    // Each pixel's alpha lane in all four of its lanes.
    static R AlphaLanes(R a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
};
#include "platform/render/BlendRows.inc"
}  // namespace sse2

// The AVX2 kernels are compiled for AVX2 alone and only called where the CPU has it.
BB_AVX2_BEGIN
namespace avx2 {
struct V {
    using R = __m256i;
    static constexpr int Pixels = 8;
    static R Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const R*>(at)); }
    static void Store(uint8_t* at, R v) { _mm256_storeu_si256(reinterpret_cast<R*>(at), v); }
    static R Zero() { return _mm256_setzero_si256(); }
    static R Set32(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static R Set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    static R Set16(uint16_t v) { return _mm256_set1_epi16(short(v)); }
    static R And(R a, R b) { return _mm256_and_si256(a, b); }
    static R Or(R a, R b) { return _mm256_or_si256(a, b); }
    static R Xor(R a, R b) { return _mm256_xor_si256(a, b); }
    static R AndNot(R a, R b) { return _mm256_andnot_si256(a, b); }
    static R Eq32(R a, R b) { return _mm256_cmpeq_epi32(a, b); }
    static bool All(R mask) { return _mm256_movemask_epi8(mask) == -1; }
    template <int n>
    static R Shr32(R a) {
        return _mm256_srli_epi32(a, n);
    }
    template <int n>
    static R Shl32(R a) {
        return _mm256_slli_epi32(a, n);
    }
    template <int n>
    static R Shr16(R a) {
        return _mm256_srli_epi16(a, n);
    }
    // Unpacking and packing both work within each 128-bit half, so they undo each other.
    static R Lo8(R a, R zero) { return _mm256_unpacklo_epi8(a, zero); }
    // Interleaves within each half: pixels 0, 1, 4 and 5 come out here and 2, 3, 6 and 7 from
    // Hi32, so neither result is in memory order.
    static R Lo32(R a, R b) { return _mm256_unpacklo_epi32(a, b); }
    static R Hi32(R a, R b) { return _mm256_unpackhi_epi32(a, b); }
    static R Hi8(R a, R zero) { return _mm256_unpackhi_epi8(a, zero); }
    static R Pack16(R lo, R hi) { return _mm256_packus_epi16(lo, hi); }
    static R Mul16(R a, R b) { return _mm256_mullo_epi16(a, b); }
    static R MulHi16(R a, R b) { return _mm256_mulhi_epu16(a, b); }
    static R Add16(R a, R b) { return _mm256_add_epi16(a, b); }
    static R Sub16(R a, R b) { return _mm256_sub_epi16(a, b); }
    static R AddSat8(R a, R b) { return _mm256_adds_epu8(a, b); }
    // 0xFF picks lane 3 for all four places; that is the alpha once an ARGB8888 word is widened,
    // as its bytes lie B, G, R, A.
    static R AlphaLanes(R a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
};
#include "platform/render/BlendRows.inc"
}  // namespace avx2
// Closed before the dispatch code, which runs on every x86-64 processor and so must not be
// compiled to AVX2 instructions.
BB_AVX2_END

#endif

using Rows = void (*)(const BlendJob&);

// Turns three run-time values into template arguments: each lambda fixes one and passes on to the
// next. Three rules, three layouts and the alpha flag make 18 kernels for each code path.
template <typename Kernels>
Rows Choose(Rule rule, SourcePixels layout, bool keepsAlpha) {
    const auto forRule = [&]<Rule r>() -> Rows {
        const auto forLayout = [&]<SourcePixels l>() -> Rows {
            return keepsAlpha ? &Kernels::template Run<r, l, true> : &Kernels::template Run<r, l, false>;
        };
        switch (layout) {
            case SourcePixels::Rgba32: return forLayout.template operator()<SourcePixels::Rgba32>();
            case SourcePixels::Rgba32Alpha: return forLayout.template operator()<SourcePixels::Rgba32Alpha>();
            case SourcePixels::Argb8888: break;
        }
        return forLayout.template operator()<SourcePixels::Argb8888>();
    };
    switch (rule) {
        case Rule::Modulated: return forRule.template operator()<Rule::Modulated>();
        case Rule::Added: return forRule.template operator()<Rule::Added>();
        case Rule::PixelAlpha: break;
    }
    return forRule.template operator()<Rule::PixelAlpha>();
}

}  // namespace

std::vector<BlendCode> AvailableBlendCodes() {
    std::vector<BlendCode> codes{BlendCode::Plain};
#if defined(__x86_64__)
    // SSE2 belongs to every x86-64 processor, so AVX2 alone needs a check.
    codes.push_back(BlendCode::Sse2);
    if (__builtin_cpu_supports("avx2")) codes.push_back(BlendCode::Avx2);
#endif
    return codes;
}

void BlendPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                 const PixelRect& clip, uint8_t alpha, BlendMode blend) {
    static const BlendCode best = AvailableBlendCodes().back();
    BlendPixels(source, from, target, x, y, clip, alpha, blend, best);
}

namespace {

// The part of `from` that a blit with its corner at (x, y) reaches, cut as SDL_BlitSurface
// cuts: the rectangle to the source, then to the clip within the target. The job's size is 0
// when nothing shows.
BlendJob Cut(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
             const PixelRect& clip, uint8_t alpha) {
    int sx = from.x, sy = from.y, w = from.width, h = from.height;
    // A start left of the source shifts the target corner by the same amount: from.x = -3, width
    // 10 and x = 5 give w = 7, x = 8 and sx = 0. sx is zeroed last because both other steps read
    // it.
    if (sx < 0) w += sx, x -= sx, sx = 0;
    if (sy < 0) h += sy, y -= sy, sy = 0;
    w = std::min(w, source.width - sx);
    h = std::min(h, source.height - sy);
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.width, target.width), cy1 = std::min(clip.y + clip.height, target.height);
    // What lies left of the clip is skipped in the source too: with cx0 = 10, x = 8 and w = 7,
    // this leaves w = 5 and moves sx on by 2.
    if (x < cx0) w -= cx0 - x, sx += cx0 - x, x = cx0;
    if (y < cy0) h -= cy0 - y, sy += cy0 - y, y = cy0;
    w = std::min(w, cx1 - x);
    h = std::min(h, cy1 - y);
    // One test catches every cut that left nothing, negative sizes included, before any pointer is
    // formed from the offsets.
    if (w <= 0 || h <= 0) return BlendJob{nullptr, 0, nullptr, 0, 0, 0, alpha};
    return BlendJob{source.pixels + size_t(sy) * size_t(source.pitch) + size_t(sx) * 4,
                    source.pitch,
                    target.pixels + size_t(y) * size_t(target.pitch) + size_t(x) * 4,
                    target.pitch,
                    w,
                    h,
                    alpha};
}

// Picks the cheapest copy the formats allow: whole rows where nothing changes, a masked copy where
// only the alpha goes, and word by word where bytes must be swapped or whitened.
template <SourcePixels layout, bool keepsAlpha>
void CopyRows(const BlendJob& job) {
    for (int row = 0; row < job.height; ++row) {
        const uint8_t* src = job.src + size_t(row) * size_t(job.srcPitch);
        uint8_t* dst = job.dst + size_t(row) * size_t(job.dstPitch);
        if constexpr (layout == SourcePixels::Argb8888 && keepsAlpha) {
            std::memcpy(dst, src, size_t(job.width) * 4);
        } else {
            int x = 0;
#if defined(__x86_64__)
            // A camera picture onto the screen: its colour, four pixels at a time.
            if constexpr (layout == SourcePixels::Argb8888) {
                const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
                for (; x + 4 <= job.width; x += 4)
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(dst + size_t(x) * 4),
                        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + size_t(x) * 4)), colour));
            }
#endif
            for (; x < job.width; ++x) {
                uint32_t word;
                std::memcpy(&word, src + size_t(x) * 4, 4);
                word = ToArgb<layout>(word);
                if constexpr (!keepsAlpha) word &= 0x00FFFFFFu;
                std::memcpy(dst + size_t(x) * 4, &word, 4);
            }
        }
    }
}

}  // namespace

void BlendPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                 const PixelRect& clip, uint8_t alpha, BlendMode blend, BlendCode code) {
    const BlendJob job = Cut(source, from, target, x, y, clip, alpha);
    if (job.width <= 0 || job.height <= 0) return;
    // Full alpha has a rule of its own since the arithmetic differs: white at alpha 128 over white
    // gives 253 by PixelAlpha but 255 by Modulated.
    const Rule rule = blend == BlendMode::Additive ? Rule::Added : alpha == 255 ? Rule::PixelAlpha : Rule::Modulated;
    Rows rows = Choose<plain::Kernels>(rule, source.layout, target.keepsAlpha);
#if defined(__x86_64__)
    // The caller must pass a code from AvailableBlendCodes, as the processor is not asked again
    // here.
    if (code == BlendCode::Sse2) rows = Choose<sse2::Kernels>(rule, source.layout, target.keepsAlpha);
    if (code == BlendCode::Avx2) rows = Choose<avx2::Kernels>(rule, source.layout, target.keepsAlpha);
#endif
    rows(job);
}

BlendRowFunction GenericBlendRow(BlendMode blend, bool keepsAlpha) {
    static const BlendCode best = AvailableBlendCodes().back();
    const auto forRule = [&]<Rule rule>() -> BlendRowFunction {
#if defined(__x86_64__)
        if (best == BlendCode::Avx2)
            return keepsAlpha ? &avx2::BlendRow<rule, SourcePixels::Argb8888, true>
                              : &avx2::BlendRow<rule, SourcePixels::Argb8888, false>;
        return keepsAlpha ? &sse2::BlendRow<rule, SourcePixels::Argb8888, true>
                          : &sse2::BlendRow<rule, SourcePixels::Argb8888, false>;
#else
        return keepsAlpha ? &BlendRowPlain<rule, SourcePixels::Argb8888, true>
                          : &BlendRowPlain<rule, SourcePixels::Argb8888, false>;
#endif
    };
    if (blend == BlendMode::Additive) return forRule.template operator()<Rule::Added>();
    // PixelAlpha is never chosen: alpha arrives only with each row, after the function has been
    // picked.
    return forRule.template operator()<Rule::Modulated>();
}

void CopyPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                const PixelRect& clip) {
    // The 255 only fills the job's mod, which CopyRows does not read.
    const BlendJob job = Cut(source, from, target, x, y, clip, 255);
    if (job.width <= 0 || job.height <= 0) return;
    const auto copy = [&]<SourcePixels layout>() {
        if (target.keepsAlpha) CopyRows<layout, true>(job);
        else CopyRows<layout, false>(job);
    };
    switch (source.layout) {
        case SourcePixels::Rgba32: copy.template operator()<SourcePixels::Rgba32>(); return;
        case SourcePixels::Rgba32Alpha: copy.template operator()<SourcePixels::Rgba32Alpha>(); return;
        case SourcePixels::Argb8888: break;
    }
    copy.template operator()<SourcePixels::Argb8888>();
}

}  // namespace platform::render
