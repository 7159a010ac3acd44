#include "platform/render/Stretch.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/render/Avx2.h"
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

#if defined(__x86_64__)
// A column pair's weights (1 - w, w) as two 16-bit lanes of one word.
int32_t PairWeights(int weight) { return int32_t(uint32_t(weight) << 16 | uint32_t(One - weight)); }

// One output pixel from a column pair's blended row lanes A0..A3 B0..B3: the lanes interleaved
// as A0 B0 A1 B1 ... against the pair's weights, in the low four bytes.
__m128i Column(const uint16_t* pair, int32_t weights) {
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pair));
    const __m128i paired = _mm_unpacklo_epi16(lanes, _mm_srli_si128(lanes, 8));
    const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(paired, _mm_set1_epi32(weights)), Precision * 2);
    const __m128i words = _mm_packs_epi32(sum, sum);
    return _mm_packus_epi16(words, words);
}

BB_AVX2_BEGIN

// The row pair's bytes blended into 16-bit lanes, sixteen bytes a step; returns how many bytes it
// blended.
size_t Rows16(const uint8_t* above, const uint8_t* below, size_t bytes, int upper, int lower, uint16_t* blended) {
    const __m256i up = _mm256_set1_epi16(int16_t(upper)), down = _mm256_set1_epi16(int16_t(lower));
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + i)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(blended + i),
                            _mm256_add_epi16(_mm256_mullo_epi16(a, up), _mm256_mullo_epi16(b, down)));
    }
    return i;
}

// Column's sums for two columns at once, one in each half, against their weights' words.
[[gnu::always_inline]] inline __m256i TwoColumns(const uint16_t* a, const uint16_t* b, __m256i weights) {
    const __m256i lanes =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
    const __m256i paired = _mm256_unpacklo_epi16(lanes, _mm256_srli_si256(lanes, 8));
    return _mm256_srli_epi32(_mm256_madd_epi16(paired, weights), Precision * 2);
}

// Column's arithmetic four output pixels a step, the pairs at `at` (in lanes) with `weights`;
// returns how many pixels it made (a multiple of four).
size_t Columns4(const uint16_t* blended, const int32_t* at, const int32_t* weights, size_t count, uint8_t* to) {
    const __m256i first = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1), second = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    size_t i = 0;
    for (; i + 4 <= count; i += 4, to += 16) {
        const __m256i four = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)));
        const __m256i even = TwoColumns(blended + at[i], blended + at[i + 1], _mm256_permutevar8x32_epi32(four, first));
        const __m256i odd =
            TwoColumns(blended + at[i + 2], blended + at[i + 3], _mm256_permutevar8x32_epi32(four, second));
        // Halves: (0, 2) and (1, 3); the bytes of 0 1 2 3 are put in order from them.
        const __m256i words = _mm256_packs_epi32(even, odd);
        const __m256i bytes = _mm256_packus_epi16(words, words);
        const __m128i pixels = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pixels);
    }
    return i;
}

BB_AVX2_END
#endif

}  // namespace

bool CanStretchLinear(int width, int height, int toWidth, int toHeight) {
    const auto fits = [](int n) { return n >= 2 && n <= 16384; };
    return fits(width) && fits(height) && toWidth >= 1 && toHeight >= 1 && toWidth <= 16384 && toHeight <= 16384;
}

void StretchLinear(const StretchSource& source, int toWidth, int toHeight, const PixelRect& part, uint8_t* out,
                   int outPitch) {
    if (part.width <= 0 || part.height <= 0 || !CanStretchLinear(source.width, source.height, toWidth, toHeight))
        return;
    const std::vector<Tap> rowTaps = Taps(source.height, toHeight, true);
    const std::vector<Tap> allColumns = Taps(source.width, toWidth, false);
    const std::span<const Tap> columns(allColumns.data() + part.x, size_t(part.width));
    // The source columns this part reads, each row blended once into 16-bit lanes for them all.
    const int first = columns.front().index, last = columns.back().index + 1;
    std::vector<uint16_t> blended(size_t(last - first + 1) * 4 + 8);
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // Every row reads the same pairs with the same weights.
    std::vector<int32_t> at(columns.size()), weights(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        at[c] = (columns[c].index - first) * 4;
        weights[c] = PairWeights(columns[c].weight);
    }
#endif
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
        if (avx2) i = Rows16(above, below, bytes, upper, lower, blended.data());
        // Four pixels at a time.
        const __m128i zero = _mm_setzero_si128(), up = _mm_set1_epi16(int16_t(upper)),
                      down = _mm_set1_epi16(int16_t(lower));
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
        const size_t done = avx2 ? Columns4(blended.data(), at.data(), weights.data(), columns.size(), to) : 0;
        to += done * 4;
        for (size_t c = done; c < columns.size(); ++c, to += 4) {
            const int word = _mm_cvtsi128_si32(Column(&blended[size_t(at[c])], weights[c]));
            std::memcpy(to, &word, 4);
        }
#else
        for (const Tap& column : columns) {
            const uint16_t* a = &blended[size_t(column.index - first) * 4];
            for (int c = 0; c < 4; ++c)
                to[c] = uint8_t(
                    (unsigned(a[c]) * unsigned(One - column.weight) + unsigned(a[4 + c]) * unsigned(column.weight)) >>
                    (Precision * 2));
            to += 4;
        }
#endif
    }
}

}  // namespace platform::render
