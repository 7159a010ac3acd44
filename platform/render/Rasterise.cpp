#include "platform/render/Rasterise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/render/Avx2.h"
#endif

namespace platform::render {

namespace {

// SDL keeps triangle corners in half pixels, so that a pixel's centre is a whole number.
struct Point {
    int x = 0, y = 0;
};

// Corners this near keep SDL's 32-bit edge arithmetic clear of overflow; further ones are left
// to SDL.
constexpr float FarthestCorner = 4096;

int64_t Cross(Point a, Point b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixels on a top or left edge are the triangle's, on the others its
// neighbour's.
bool TopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return q - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

bool SameColour(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether SDL's software renderer takes two triangles running for an upright rectangle of one
// colour, which it copies or fills instead of rasterising: it looks at each triangle with the one
// before, as long as neither has been drawn as a rectangle already.
bool SdlSeesRectangle(std::span<const Vertex> vertices, std::span<const int> indices) {
    std::array<int, 3> prev{-1, -1, -1};
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const int k[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (prev[0] == -1) {
            prev = {k[0], k[1], k[2]};
            continue;
        }
        int shared = 0;
        for (int p : prev) shared += (p == k[0] || p == k[1] || p == k[2]) ? 1 : 0;
        if (shared == 2) {
            const Vertex &p0 = vertices[size_t(k[0])], &p1 = vertices[size_t(k[1])], &p2 = vertices[size_t(k[2])];
            int a = 0, b = 0;
            if (p0.x <= p1.x && p0.y <= p1.y) a = (p0.x <= p2.x && p0.y <= p2.y) ? k[0] : k[2];
            else a = (p1.x <= p2.x && p1.y <= p2.y) ? k[1] : k[2];
            if (p0.x >= p1.x && p0.y >= p1.y) b = (p0.x >= p2.x && p0.y >= p2.y) ? k[0] : k[2];
            else b = (p1.x >= p2.x && p1.y >= p2.y) ? k[1] : k[2];
            const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
            const int c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
            const Vertex &va = vertices[size_t(a)], &vb = vertices[size_t(b)];
            const auto upright = [&](const Vertex& vc) {
                return (va.x == vc.x && vb.y == vc.y) || (va.y == vc.y && vb.x == vc.x);
            };
            const Vertex &vc = vertices[size_t(c)], &vc2 = vertices[size_t(c2)];
            if (upright(vc) && upright(vc2) && SameColour(va, vb) && SameColour(va, vc) && SameColour(va, vc2))
                return true;
        }
        prev = {k[0], k[1], k[2]};
    }
    return false;
}

// One triangle as SDL sets it up: its corners in half pixels, its texels, and the rectangle of
// target pixels it tests.
struct Triangle {
    Point d[3];
    Point s[3];
    const Vertex* colour = nullptr;
    int area = 0;  // twice the signed area in half pixels; 0: flat, nothing drawn
};

// False when a corner lies too far off for SDL's edge arithmetic, or a texel outside the picture.
bool SetUp(const Vertex& v0, const Vertex& v1, const Vertex& v2, bool textured, int textureWidth, int textureHeight,
           Triangle& t) {
    const Vertex* corners[3] = {&v0, &v1, &v2};
    for (int i = 0; i < 3; ++i) {
        const Vertex& v = *corners[i];
        if (!(std::abs(v.x) < FarthestCorner && std::abs(v.y) < FarthestCorner)) return false;
        t.d[i] = {int(v.x) * 2, int(v.y) * 2};
        t.s[i] = {int(v.u * float(textureWidth)), int(v.v * float(textureHeight))};
    }
    t.colour = &v0;
    t.area = int(Cross(t.d[0], t.d[1], t.d[2].x, t.d[2].y));
    if (!textured) return true;
    // The weights reach the texels of the far edges themselves, one past the last SDL samples.
    const auto pullIn = [&](int Point::*axis, int size) {
        const int lo = std::min({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis});
        const int hi = std::max({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis});
        if (hi > lo)
            for (Point& s : t.s)
                if (s.*axis == hi) --(s.*axis);
        return std::max({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis}) < size;
    };
    // SDL keeps the third texel times the area in 32 bits, which a triangle larger than the screen
    // on a wide picture overflows (a turning cover's panel): SDL then samples outside the picture.
    // The weights here are 64-bit, so such a triangle gets the texels it covers.
    return pullIn(&Point::x, textureWidth) && pullIn(&Point::y, textureHeight);
}

template <SourcePixels layout>
uint32_t Texel(const uint8_t* row, int x) {
    uint32_t word;
    std::memcpy(&word, row + size_t(x) * 4, 4);
    return ToArgb<layout>(word);
}

// A value a / area stepped along a row: whole part and remainder, moved by whole-number steps.
struct Stepper {
    int64_t whole = 0, rest = 0, stepWhole = 0, stepRest = 0, area = 1;
    void Start(int64_t numerator, int64_t step, int64_t divisor) {
        area = divisor;
        whole = numerator / area;
        rest = numerator % area;
        stepWhole = FloorDiv(step, area);
        stepRest = step - stepWhole * area;
    }
    void Next() {
        whole += stepWhole;
        rest += stepRest;
        if (rest >= area) rest -= area, ++whole;
    }
};

enum class Write { Copy, CopyColour, Blend };

#if defined(__x86_64__)

// Eight texels at a time keep their whole parts and remainders in 32-bit lanes, which holds for
// triangles of less area than this (every one on a screen).
constexpr int64_t AreaForLanes = int64_t(1) << 30;

BB_AVX2_BEGIN

// Fetches the run's texels eight at a time, each lane eight pixels on from the one before, as
// ARGB8888 words tinted by `tint` (16-bit lanes B, G, R, 255); returns how many it fetched, with
// `u` and `v` moved on that far.
template <SourcePixels layout, bool tinted>
int GatherAvx2(const BlendSource& texture, Stepper& u, Stepper& v, int count, uint64_t tint, uint32_t* out) {
    if (count < 8) return 0;
    alignas(32) int32_t wholeU[8], restU[8], wholeV[8], restV[8];
    Stepper lane[2] = {u, v};
    for (int j = 0; j < 8; ++j, lane[0].Next(), lane[1].Next()) {
        wholeU[j] = int32_t(lane[0].whole), restU[j] = int32_t(lane[0].rest);
        wholeV[j] = int32_t(lane[1].whole), restV[j] = int32_t(lane[1].rest);
    }
    // Eight steps at once, as a whole part and a remainder of the area.
    const auto eight = [](const Stepper& s, int32_t& whole, int32_t& rest) {
        const int64_t step = (s.stepWhole * s.area + s.stepRest) * 8;
        whole = int32_t(FloorDiv(step, s.area));
        rest = int32_t(step - int64_t(whole) * s.area);
    };
    int32_t eightWholeU, eightRestU, eightWholeV, eightRestV;
    eight(u, eightWholeU, eightRestU);
    eight(v, eightWholeV, eightRestV);
    __m256i qu = _mm256_load_si256(reinterpret_cast<const __m256i*>(wholeU));
    __m256i ru = _mm256_load_si256(reinterpret_cast<const __m256i*>(restU));
    __m256i qv = _mm256_load_si256(reinterpret_cast<const __m256i*>(wholeV));
    __m256i rv = _mm256_load_si256(reinterpret_cast<const __m256i*>(restV));
    const __m256i area = _mm256_set1_epi32(int32_t(u.area)), lastRest = _mm256_set1_epi32(int32_t(u.area - 1));
    const __m256i dqu = _mm256_set1_epi32(eightWholeU), dru = _mm256_set1_epi32(eightRestU);
    const __m256i dqv = _mm256_set1_epi32(eightWholeV), drv = _mm256_set1_epi32(eightRestV);
    const __m256i wordsPerRow = _mm256_set1_epi32(texture.pitch / 4);
    const __m256i zero = _mm256_setzero_si256(), tints = _mm256_set1_epi64x(int64_t(tint));
    const __m256i divide = _mm256_set1_epi16(short(0x8081));
    const auto* base = reinterpret_cast<const int*>(texture.pixels);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(qv, wordsPerRow), qu);
        __m256i word = _mm256_i32gather_epi32(base, at, 4);
        if constexpr (layout == SourcePixels::Rgba32) {
            const __m256i redBlue = _mm256_and_si256(word, _mm256_set1_epi32(0x00FF00FF));
            word = _mm256_or_si256(_mm256_and_si256(word, _mm256_set1_epi32(int32_t(0xFF00FF00u))),
                                   _mm256_or_si256(_mm256_srli_epi32(redBlue, 16), _mm256_slli_epi32(redBlue, 16)));
        } else if constexpr (layout == SourcePixels::Rgba32Alpha) {
            word = _mm256_or_si256(word, _mm256_set1_epi32(0x00FFFFFF));
        }
        if constexpr (tinted) {
            // channel * tint / 255, the alpha lane times 255 / 255.
            const auto modulate = [&](__m256i lanes) {
                return _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(lanes, tints), divide), 7);
            };
            word = _mm256_packus_epi16(modulate(_mm256_unpacklo_epi8(word, zero)),
                                       modulate(_mm256_unpackhi_epi8(word, zero)));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), word);
        ru = _mm256_add_epi32(ru, dru);
        const __m256i carryU = _mm256_cmpgt_epi32(ru, lastRest);
        ru = _mm256_sub_epi32(ru, _mm256_and_si256(carryU, area));
        qu = _mm256_sub_epi32(_mm256_add_epi32(qu, dqu), carryU);
        rv = _mm256_add_epi32(rv, drv);
        const __m256i carryV = _mm256_cmpgt_epi32(rv, lastRest);
        rv = _mm256_sub_epi32(rv, _mm256_and_si256(carryV, area));
        qv = _mm256_sub_epi32(_mm256_add_epi32(qv, dqv), carryV);
    }
    // The first lane has reached pixel i.
    u.whole = _mm256_extract_epi32(qu, 0), u.rest = _mm256_extract_epi32(ru, 0);
    v.whole = _mm256_extract_epi32(qv, 0), v.rest = _mm256_extract_epi32(rv, 0);
    return i;
}

BB_AVX2_END

#endif

// Calls `run(y, first, count, w0, w1)` for each row of `box` with the run of pixels the triangle
// covers there: its first pixel and how many, and the first pixel's weights of corners 0 and 1.
template <typename Run>
void ForEachRun(const Triangle& t, const PixelRect& box, Run run) {
    const bool clockwise = t.area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    const Point d0 = t.d[0], d1 = t.d[1], d2 = t.d[2];
    // Each weight moves by `step` from one pixel to the next and by `rowStep` from one row to the
    // next; a pixel is covered where all three, with their biases, are at least 0.
    const int64_t step[3] = {sign * 2 * (d1.y - d2.y), sign * 2 * (d2.y - d0.y), sign * 2 * (d0.y - d1.y)};
    const int64_t rowStep[3] = {sign * 2 * (d2.x - d1.x), sign * 2 * (d0.x - d2.x), sign * 2 * (d1.x - d0.x)};
    const int64_t px = int64_t(box.x) * 2 + 1, py = int64_t(box.y) * 2 + 1;
    int64_t weight[3] = {sign * Cross(d1, d2, px, py), sign * Cross(d2, d0, px, py), sign * Cross(d0, d1, px, py)};
    const int64_t bias[3] = {TopLeft(d1, d2, clockwise) ? 0 : -1, TopLeft(d2, d0, clockwise) ? 0 : -1,
                             TopLeft(d0, d1, clockwise) ? 0 : -1};
    for (int y = 0; y < box.height; ++y, weight[0] += rowStep[0], weight[1] += rowStep[1], weight[2] += rowStep[2]) {
        int64_t lo = 0, hi = box.width - 1;
        for (int k = 0; k < 3; ++k) {
            const int64_t at = weight[k] + bias[k];
            if (step[k] > 0) lo = std::max(lo, CeilDiv(-at, step[k]));
            else if (step[k] < 0) hi = std::min(hi, FloorDiv(at, -step[k]));
            else if (at < 0) hi = -1;
        }
        if (lo <= hi) run(y, int(lo), int(hi - lo + 1), weight[0] + lo * step[0], weight[1] + lo * step[1]);
    }
}

template <SourcePixels layout, bool tinted, Write write>
void Draw(const Triangle& t, const BlendSource& texture, const BlendTarget& target, const PixelRect& box,
          BlendRowFunction blendRow, std::vector<uint32_t>& row) {
    const int64_t area = std::abs(t.area);
    const int64_t sign = t.area > 0 ? 1 : -1;
    const Point s0 = t.s[0], s1 = t.s[1], s2 = t.s[2];
    const int64_t step0 = sign * 2 * (t.d[1].y - t.d[2].y), step1 = sign * 2 * (t.d[2].y - t.d[0].y);
    const int64_t stepU = step0 * (s0.x - s2.x) + step1 * (s1.x - s2.x);
    const int64_t stepV = step0 * (s0.y - s2.y) + step1 * (s1.y - s2.y);
    const unsigned r = t.colour->r, g = t.colour->g, b = t.colour->b, a = t.colour->a;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const uint64_t tint = uint64_t(255) << 48 | uint64_t(r) << 32 | uint64_t(g) << 16 | b;
#endif
    row.resize(size_t(box.width));
    ForEachRun(t, box, [&](int y, int lo, int count, int64_t w0, int64_t w1) {
        // The texel is the weighted sum of the corners' texels over the area, rounded down; the
        // sum is never negative inside the triangle.
        Stepper u, v;
        u.Start(w0 * (s0.x - s2.x) + w1 * (s1.x - s2.x) + int64_t(s2.x) * area, stepU, area);
        v.Start(w0 * (s0.y - s2.y) + w1 * (s1.y - s2.y) + int64_t(s2.y) * area, stepV, area);
        uint32_t* words = row.data();
        int i = 0;
#if defined(__x86_64__)
        if (avx2 && area < AreaForLanes) i = GatherAvx2<layout, tinted>(texture, u, v, count, tint, words);
#endif
        for (; i < count; ++i, u.Next(), v.Next()) {
            uint32_t word = Texel<layout>(texture.pixels + size_t(v.whole) * size_t(texture.pitch), int(u.whole));
            if constexpr (tinted)
                word = (word & 0xFF000000u) | Modulate(word >> 16 & 0xFFu, r) << 16 |
                       Modulate(word >> 8 & 0xFFu, g) << 8 | Modulate(word & 0xFFu, b);
            words[i] = word;
        }
        uint8_t* out = target.pixels + size_t(box.y + y) * size_t(target.pitch) + size_t(box.x + lo) * 4;
        if constexpr (write == Write::Blend) {
            blendRow(reinterpret_cast<const uint8_t*>(words), out, count, a);
        } else {
            for (int k = 0; k < count; ++k) {
                uint32_t word = words[k];
                if constexpr (write == Write::CopyColour) word &= 0x00FFFFFFu;
                else word = (word & 0x00FFFFFFu) | Modulate(word >> 24, a) << 24;
                std::memcpy(out + size_t(k) * 4, &word, 4);
            }
        }
    });
}

// A flat triangle as SDL fills one: its colour written onto the target where it is drawn without
// blending; otherwise written into a transparent picture of its rectangle, which is then blitted
// onto the target with the blend mode (BlendPixels gives that blit's very bytes).
void Fill(const Triangle& t, const BlendTarget& target, const PixelRect& box, const PixelRect& clip, BlendMode blend,
          bool copied, std::vector<uint32_t>& picture) {
    const Vertex& c = *t.colour;
    uint32_t colour = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    if (copied) {
        if (!target.keepsAlpha) colour &= 0x00FFFFFFu;
        ForEachRun(t, box, [&](int y, int lo, int count, int64_t, int64_t) {
            auto* out =
                reinterpret_cast<uint32_t*>(target.pixels + size_t(box.y + y) * size_t(target.pitch)) + box.x + lo;
            std::fill(out, out + count, colour);
        });
        return;
    }
    picture.assign(size_t(box.width) * size_t(box.height), 0);
    ForEachRun(t, box, [&](int y, int lo, int count, int64_t, int64_t) {
        uint32_t* out = picture.data() + size_t(y) * size_t(box.width) + size_t(lo);
        std::fill(out, out + count, colour);
    });
    const BlendSource source{reinterpret_cast<const uint8_t*>(picture.data()), box.width * 4, box.width, box.height,
                             SourcePixels::Argb8888};
    BlendPixels(source, {0, 0, box.width, box.height}, target, box.x, box.y, clip, 255, blend);
}

// Texels the triangles read, brought into the cache in one sweep of their rows first. Read along
// the triangles' slanted rows, a picture the rest of the frame has pushed out of the cache costs a
// miss per fetched texel, which the gathers wait on one by one: a costume drawn turned after the
// camera picture took two and a half times as long. Loads, not prefetches: a burst of prefetches
// outruns the core's miss buffers and most are dropped. The sweep is left out where it would
// outgrow a core's cache, or read many more cache lines than the triangles cover pixels (a
// picture drawn much smaller than stored).
constexpr size_t MostWarmedBytes = size_t(512) << 10;

void Warm(const BlendSource& texture, std::span<const Triangle> triangles) {
    constexpr size_t Line = 64;
    int x0 = texture.width, x1 = -1, y0 = texture.height, y1 = -1;
    int64_t covered = 0;  // in eighths of a pixel
    for (const Triangle& t : triangles) {
        covered += std::abs(int64_t(t.area));
        for (const Point& s : t.s) {
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
    }
    if (x1 < x0 || y1 < y0) return;
    const size_t rowBytes = size_t(x1 - x0 + 1) * 4, bytes = rowBytes * size_t(y1 - y0 + 1);
    if (bytes > MostWarmedBytes || int64_t(bytes / Line) * 2 * 8 > covered) return;
    // Volatile, so that the loads are made though nothing uses what they read.
    for (int y = y0; y <= y1; ++y) {
        const volatile uint8_t* row = texture.pixels + size_t(y) * size_t(texture.pitch) + size_t(x0) * 4;
        for (size_t at = 0; at < rowBytes; at += Line) (void)row[at];
        (void)row[rowBytes - 1];
    }
}

using DrawFunction = void (*)(const Triangle&, const BlendSource&, const BlendTarget&, const PixelRect&,
                              BlendRowFunction, std::vector<uint32_t>&);

template <SourcePixels layout>
DrawFunction Choose(bool tinted, Write write) {
    const auto forTint = [&]<bool tint>() -> DrawFunction {
        switch (write) {
            case Write::Copy: return &Draw<layout, tint, Write::Copy>;
            case Write::CopyColour: return &Draw<layout, tint, Write::CopyColour>;
            case Write::Blend: break;
        }
        return &Draw<layout, tint, Write::Blend>;
    };
    return tinted ? forTint.template operator()<true>() : forTint.template operator()<false>();
}

DrawFunction Choose(SourcePixels layout, bool tinted, Write write) {
    switch (layout) {
        case SourcePixels::Rgba32: return Choose<SourcePixels::Rgba32>(tinted, write);
        case SourcePixels::Rgba32Alpha: return Choose<SourcePixels::Rgba32Alpha>(tinted, write);
        case SourcePixels::Argb8888: break;
    }
    return Choose<SourcePixels::Argb8888>(tinted, write);
}

}  // namespace

bool RasteriseTriangles(const BlendSource& texture, std::span<const Vertex> vertices, std::span<const int> indices,
                        const BlendTarget& target, const PixelRect& clip, BlendMode blend, bool unblended) {
    const bool flat = texture.pixels == nullptr;
    if (!flat && (texture.width <= 0 || texture.height <= 0)) return false;
    for (const Vertex& v : vertices)
        if (!flat && !(v.u >= 0 && v.v >= 0 && v.u <= 1 && v.v <= 1)) return false;
    for (int index : indices)
        if (index < 0 || size_t(index) >= vertices.size()) return false;
    if (SdlSeesRectangle(vertices, indices)) return false;
    const size_t count = indices.size() / 3;
    std::vector<Triangle> triangles(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex &v0 = vertices[size_t(indices[i * 3])], &v1 = vertices[size_t(indices[i * 3 + 1])],
                     &v2 = vertices[size_t(indices[i * 3 + 2])];
        if (!SameColour(v0, v1) || !SameColour(v0, v2)) return false;
        if (!SetUp(v0, v1, v2, !flat, texture.width, texture.height, triangles[i])) return false;
    }

    // The clip as SDL holds it on the target's surface.
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.width, target.width), cy1 = std::min(clip.y + clip.height, target.height);
    const BlendRowFunction blendRow = GenericBlendRow(blend, target.keepsAlpha);
    const bool copied = unblended && blend == BlendMode::Alpha;
    const Write write = !copied ? Write::Blend : target.keepsAlpha ? Write::Copy : Write::CopyColour;
    if (!flat) Warm(texture, triangles);
    std::vector<uint32_t> row;
    for (const Triangle& t : triangles) {
        if (t.area == 0) continue;
        // SDL's bounding box leaves out the column and row of the rightmost and lowest corners.
        const int x0 = std::min({t.d[0].x, t.d[1].x, t.d[2].x}), x1 = std::max({t.d[0].x, t.d[1].x, t.d[2].x});
        const int y0 = std::min({t.d[0].y, t.d[1].y, t.d[2].y}), y1 = std::max({t.d[0].y, t.d[1].y, t.d[2].y});
        const int bx = x0 >> 1, by = y0 >> 1, bw = (x1 - x0) >> 1, bh = (y1 - y0) >> 1;
        if (bw <= 0 || bh <= 0) continue;
        const int left = std::max(bx, cx0), top = std::max(by, cy0);
        const PixelRect cut{left, top, std::min(bx + bw, cx1) - left, std::min(by + bh, cy1) - top};
        if (cut.width <= 0 || cut.height <= 0) continue;
        if (flat) {
            Fill(t, target, cut, {cx0, cy0, cx1 - cx0, cy1 - cy0}, blend, copied, row);
            continue;
        }
        const Vertex& c = *t.colour;
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
        Choose(texture.layout, tinted, write)(t, texture, target, cut, blendRow, row);
    }
    return true;
}

}  // namespace platform::render
