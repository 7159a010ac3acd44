#include "platform/render/Stretch.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::render {

namespace {

// Weights are 7-bit: 0..128.
constexpr int Precision = 7;
constexpr int One = 1 << Precision;

// Where one output row (or column) samples the source: the pair of pixels `index`, `index + 1`
// (`index` alone at the bottom edge of rows) and the weight of the second.
struct Tap {
    int index = 0;
    int weight = 0;
    bool pair = true;
};

// The taps of `to` outputs from `from` inputs, as SDL places them: output centres mapped onto
// the source in 16.16 fixed point, rounded as pixman rounds the first; those before the first
// source pixel's centre take it alone, those past the last but one take the last (rows) or the
// last pair at full weight (columns).
std::vector<Tap> Taps(int from, int to, bool rows) {
    const int step = int((uint32_t(from) << 16) / uint32_t(to));
    const int64_t half = 1 << 15;
    // step * 0.5 in 16.16, rounded to nearest as pixman does, less the half pixel.
    int position = int((int64_t(step) * half + 0x8000) >> 16) - (1 << 15);
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i, position += step) {
        Tap& tap = taps[size_t(i)];
        const int index = int(uint32_t(position) >> 16);
        if (position < 0) {
            tap = {0, 0, !rows};
        } else if (index > from - 2) {
            tap = rows ? Tap{from - 1, 0, false} : Tap{from - 2, One, true};
        } else {
            tap = {index, int((uint32_t(position) >> (16 - Precision)) & (One - 1)), true};
        }
    }
    return taps;
}

}  // namespace

bool CanStretchLinear(int width, int height, int toWidth, int toHeight) {
    const auto fits = [](int n) { return n >= 2 && n <= 16384; };
    return fits(width) && fits(height) && toWidth >= 1 && toHeight >= 1 && toWidth <= 16384 && toHeight <= 16384;
}

void StretchLinear(const StretchSource& source, int toWidth, int toHeight, const PixelRect& part, uint8_t* out,
                   int outPitch) {
    if (part.width <= 0 || part.height <= 0 || !CanStretchLinear(source.width, source.height, toWidth, toHeight)) return;
    const std::vector<Tap> rowTaps = Taps(source.height, toHeight, true);
    const std::vector<Tap> allColumns = Taps(source.width, toWidth, false);
    const std::span<const Tap> columns(allColumns.data() + part.x, size_t(part.width));
    // The source columns this part reads, each row blended once into 16-bit lanes for them all.
    const int first = columns.front().index, last = columns.back().index + 1;
    std::vector<uint16_t> blended(size_t(last - first + 1) * 4 + 8);
    for (int y = 0; y < part.height; ++y) {
        const Tap& row = rowTaps[size_t(part.y + y)];
        const uint8_t* top = source.pixels + size_t(row.index) * size_t(source.pitch);
        const uint8_t* bottom = row.pair ? top + source.pitch : top;
        const int lower = row.weight, upper = One - row.weight;
        const size_t bytes = size_t(last - first + 1) * 4;
        const uint8_t* above = top + size_t(first) * 4;
        const uint8_t* below = bottom + size_t(first) * 4;
        size_t i = 0;
#if defined(__x86_64__)
        // Four pixels at a time.
        const __m128i zero = _mm_setzero_si128(), up = _mm_set1_epi16(int16_t(upper)), down = _mm_set1_epi16(int16_t(lower));
        for (; i + 16 <= bytes; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i));
            const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), up),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), down));
            const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), up),
                                               _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), down));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&blended[i]), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&blended[i + 8]), high);
        }
#endif
        for (; i < bytes; ++i) blended[i] = uint16_t(above[i] * upper + below[i] * lower);
        uint8_t* to = out + size_t(y) * size_t(outPitch);
#if defined(__x86_64__)
        for (const Tap& column : columns) {
            // The pair's lanes A0..A3 B0..B3 as A0 B0 A1 B1 ..., against weights (1 - w, w).
            const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&blended[size_t(column.index - first) * 4]));
            const __m128i lanes = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            const __m128i weights = _mm_set1_epi32(int(uint32_t(column.weight) << 16 | uint32_t(One - column.weight)));
            const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(lanes, weights), Precision * 2);
            const __m128i words = _mm_packs_epi32(sum, sum);
            const __m128i bytes = _mm_packus_epi16(words, words);
            const int word = _mm_cvtsi128_si32(bytes);
            std::memcpy(to, &word, 4);
            to += 4;
        }
#else
        for (const Tap& column : columns) {
            const uint16_t* a = &blended[size_t(column.index - first) * 4];
            for (int c = 0; c < 4; ++c)
                to[c] = uint8_t((unsigned(a[c]) * unsigned(One - column.weight) + unsigned(a[4 + c]) * unsigned(column.weight)) >>
                                (Precision * 2));
            to += 4;
        }
#endif
    }
}

}  // namespace platform::render
