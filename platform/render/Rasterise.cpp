#include "platform/render/Rasterise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform::render {

namespace {

// SDL keeps triangle corners in half pixels, so that a pixel's centre is a whole number.
struct Point {
    int x = 0, y = 0;
};

// Corners further off than this would overflow SDL's 32-bit edge arithmetic; SDL draws them.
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

// False when SDL's own arithmetic would overflow on it.
bool SetUp(const Vertex& v0, const Vertex& v1, const Vertex& v2, int textureWidth, int textureHeight,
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
    // The weights reach the texels of the far edges themselves, one past the last SDL samples.
    const auto pullIn = [&](int Point::*axis, int size) {
        const int lo = std::min({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis});
        const int hi = std::max({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis});
        if (hi > lo)
            for (Point& s : t.s)
                if (s.*axis == hi) --(s.*axis);
        return std::max({t.s[0].*axis, t.s[1].*axis, t.s[2].*axis}) < size;
    };
    if (!pullIn(&Point::x, textureWidth) || !pullIn(&Point::y, textureHeight)) return false;
    // SDL keeps the third texel times the area in 32 bits.
    const int64_t most = std::numeric_limits<int32_t>::max();
    return int64_t(t.s[2].x) * std::abs(t.area) <= most && int64_t(t.s[2].y) * std::abs(t.area) <= most;
}

template <SourcePixels layout>
uint32_t Texel(const uint8_t* row, int x) {
    uint32_t word;
    std::memcpy(&word, row + size_t(x) * 4, 4);
    if constexpr (layout == SourcePixels::Rgba32)
        return (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
    else if constexpr (layout == SourcePixels::Rgba32Alpha)
        return word | 0x00FFFFFFu;
    else
        return word;
}

// x / 255 for x up to 255 * 255.
uint32_t Div255(uint32_t x) { return x * 0x8081u >> 23; }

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

template <SourcePixels layout, bool tinted, Write write>
void Draw(const Triangle& t, const BlendSource& texture, const BlendTarget& target, const PixelRect& box,
          BlendRowFunction blendRow, std::vector<uint32_t>& row) {
    const bool clockwise = t.area > 0;
    const int64_t area = std::abs(t.area);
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
    const Point s0 = t.s[0], s1 = t.s[1], s2 = t.s[2];
    const int64_t stepU = step[0] * (s0.x - s2.x) + step[1] * (s1.x - s2.x);
    const int64_t stepV = step[0] * (s0.y - s2.y) + step[1] * (s1.y - s2.y);
    const unsigned r = t.colour->r, g = t.colour->g, b = t.colour->b, a = t.colour->a;
    row.resize(size_t(box.width));
    for (int y = 0; y < box.height; ++y, weight[0] += rowStep[0], weight[1] += rowStep[1], weight[2] += rowStep[2]) {
        int64_t lo = 0, hi = box.width - 1;
        for (int k = 0; k < 3; ++k) {
            const int64_t at = weight[k] + bias[k];
            if (step[k] > 0) lo = std::max(lo, CeilDiv(-at, step[k]));
            else if (step[k] < 0) hi = std::min(hi, FloorDiv(at, -step[k]));
            else if (at < 0) hi = -1;
        }
        if (lo > hi) continue;
        const int count = int(hi - lo + 1);
        // The texel is the weighted sum of the corners' texels over the area, rounded down; the
        // sum is never negative inside the triangle.
        const int64_t w0 = weight[0] + lo * step[0], w1 = weight[1] + lo * step[1];
        Stepper u, v;
        u.Start(w0 * (s0.x - s2.x) + w1 * (s1.x - s2.x) + int64_t(s2.x) * area, stepU, area);
        v.Start(w0 * (s0.y - s2.y) + w1 * (s1.y - s2.y) + int64_t(s2.y) * area, stepV, area);
        uint8_t* out = target.pixels + size_t(box.y + y) * size_t(target.pitch) + size_t(box.x + lo) * 4;
        uint32_t* words = write == Write::Blend ? row.data() : reinterpret_cast<uint32_t*>(out);
        for (int i = 0; i < count; ++i, u.Next(), v.Next()) {
            uint32_t word =
                Texel<layout>(texture.pixels + size_t(v.whole) * size_t(texture.pitch), int(u.whole));
            if constexpr (tinted)
                word = (word & 0xFF000000u) | Div255((word >> 16 & 0xFFu) * r) << 16 |
                       Div255((word >> 8 & 0xFFu) * g) << 8 | Div255((word & 0xFFu) * b);
            if constexpr (write == Write::CopyColour) word &= 0x00FFFFFFu;
            else if constexpr (write == Write::Copy) word = (word & 0x00FFFFFFu) | Div255((word >> 24) * a) << 24;
            if constexpr (write == Write::Blend) words[i] = word;
            else std::memcpy(out + size_t(i) * 4, &word, 4);
        }
        if constexpr (write == Write::Blend) blendRow(reinterpret_cast<const uint8_t*>(words), out, count, a);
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
    if (!texture.pixels || texture.width <= 0 || texture.height <= 0) return false;
    for (const Vertex& v : vertices)
        if (!(v.u >= 0 && v.v >= 0 && v.u <= 1 && v.v <= 1)) return false;
    for (int index : indices)
        if (index < 0 || size_t(index) >= vertices.size()) return false;
    if (SdlSeesRectangle(vertices, indices)) return false;
    const size_t count = indices.size() / 3;
    std::vector<Triangle> triangles(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex &v0 = vertices[size_t(indices[i * 3])], &v1 = vertices[size_t(indices[i * 3 + 1])],
                     &v2 = vertices[size_t(indices[i * 3 + 2])];
        if (!SameColour(v0, v1) || !SameColour(v0, v2)) return false;
        if (!SetUp(v0, v1, v2, texture.width, texture.height, triangles[i])) return false;
    }

    // The clip as SDL holds it on the target's surface.
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.width, target.width), cy1 = std::min(clip.y + clip.height, target.height);
    const BlendRowFunction blendRow = GenericBlendRow(blend, target.keepsAlpha);
    const bool copied = unblended && blend == BlendMode::Alpha;
    const Write write = !copied ? Write::Blend : target.keepsAlpha ? Write::Copy : Write::CopyColour;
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
        const Vertex& c = *t.colour;
        const bool tinted = c.r != 255 || c.g != 255 || c.b != 255;
        Choose(texture.layout, tinted, write)(t, texture, target, cut, blendRow, row);
    }
    return true;
}

}  // namespace platform::render
