#include "platform/ui/ImageMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform::ui {

namespace {

struct Uv {
    float u0 = 0, vTop = 0, u1 = 1, vBottom = 1;
};

Uv SpriteUv(const render::Sprite* sprite) {
    if (sprite == nullptr) return {};
    return {sprite->U0(), sprite->VTop(), sprite->U1(), sprite->VBottom()};
}

// Scales a pair of borders down evenly when they do not fit the length between them.
void FitBorders(float length, float& a, float& b) {
    const float sum = a + b;
    if (sum > length && sum > 0) {
        const float k = std::max(length, 0.0f) / sum;
        a *= k;
        b *= k;
    }
}

// Cuts a quad down to the part inside `keep`, its texture coordinates cut in proportion.
bool ClipQuad(ImageMesh::Quad& quad, const Rect& keep) {
    const float x0 = std::max(quad.rect.XMin(), keep.XMin()), x1 = std::min(quad.rect.XMax(), keep.XMax());
    const float y0 = std::max(quad.rect.YMin(), keep.YMin()), y1 = std::min(quad.rect.YMax(), keep.YMax());
    if (x1 <= x0 || y1 <= y0) return false;
    const Rect& r = quad.rect;
    const auto u = [&](float x) { return quad.u0 + (quad.u1 - quad.u0) * (x - r.x) / r.width; };
    const auto v = [&](float y) { return quad.vBottom + (quad.vTop - quad.vBottom) * (y - r.y) / r.height; };
    quad = {Rect::FromMinMax({x0, y0}, {x1, y1}), u(x0), v(y1), u(x1), v(y0)};
    return true;
}

// The node coordinate near `node` whose target coordinate (target = scale * node + offset on
// one axis, as `toTarget` works it out) the renderer cuts to the same whole pixel as `node`'s:
// it cuts toward zero, so the coordinate is moved onto that pixel's edge, or just past it where
// the float arithmetic falls short of it.
template <typename ToTarget>
float OnPixelEdge(float node, float scale, float offset, ToTarget toTarget) {
    const float pixel = std::trunc(toTarget(node));
    if (!std::isfinite(pixel)) return node;
    float snapped = (pixel - offset) / scale;
    // Towards a larger target coordinate for pixels right of (below) zero, a smaller one left of it.
    const float outward = (pixel >= 0) == (scale > 0) ? std::numeric_limits<float>::infinity()
                                                      : -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8 && std::trunc(toTarget(snapped)) != pixel; ++i) snapped = std::nextafter(snapped, outward);
    return std::trunc(toTarget(snapped)) == pixel ? snapped : node;
}

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

ImageMesh ImageMesh::Simple(const Rect& rect, const render::Sprite* sprite) {
    const Uv uv = SpriteUv(sprite);
    ImageMesh mesh;
    mesh.quads.push_back({rect, uv.u0, uv.vTop, uv.u1, uv.vBottom});
    return mesh;
}

ImageMesh ImageMesh::Sliced(const Rect& rect, const render::Sprite& sprite, float unitsPerPixel,
                            const Affine2* toPixels) {
    const render::Sprite::Border& px = sprite.GetBorder();
    if (px.IsZero()) return Simple(rect, &sprite);
    float left = px.left * unitsPerPixel, right = px.right * unitsPerPixel;
    float bottom = px.bottom * unitsPerPixel, top = px.top * unitsPerPixel;
    FitBorders(rect.width, left, right);
    FitBorders(rect.height, bottom, top);

    const Uv uv = SpriteUv(&sprite);
    const float tw = float(sprite.GetTexture()->Width()), th = float(sprite.GetTexture()->Height());
    std::array<float, 4> xs{rect.XMin(), rect.XMin() + left, rect.XMax() - right, rect.XMax()};
    const std::array<float, 4> us{uv.u0, uv.u0 + px.left / tw, uv.u1 - px.right / tw, uv.u1};
    // Upwards in node space is towards the top of the texture, where v is smaller.
    std::array<float, 4> ys{rect.YMin(), rect.YMin() + bottom, rect.YMax() - top, rect.YMax()};
    if (toPixels && toPixels->b == 0 && toPixels->c == 0 && toPixels->a != 0 && toPixels->d != 0) {
        const Affine2& m = *toPixels;
        // Snapping keeps the edges' order: it moves each by less than a pixel, monotonically.
        for (float& x : xs) x = OnPixelEdge(x, m.a, m.tx, [&](float v) { return m.Apply({v, 0}).x; });
        for (float& y : ys) y = OnPixelEdge(y, m.d, m.ty, [&](float v) { return m.Apply({0, v}).y; });
    }
    const std::array<float, 4> vs{uv.vBottom, uv.vBottom - px.bottom / th, uv.vTop + px.top / th, uv.vTop};
    ImageMesh mesh;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const Rect cell = Rect::FromMinMax({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]});
            if (cell.width <= 0 || cell.height <= 0) continue;
            mesh.quads.push_back({cell, us[col], vs[row + 1], us[col + 1], vs[row]});
        }
    }
    return mesh;
}

ImageMesh ImageMesh::Filled(const Rect& rect, const render::Sprite* sprite, FillMethod method, FillOrigin origin,
                            float amount, bool clockwise, float unitsPerPixel, const Affine2* toPixels) {
    amount = Clamp01(amount);
    ImageMesh mesh;
    if (amount <= 0) return mesh;
    switch (method) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            // The part of the rect that stays; a bordered sprite keeps its rounded start and
            // is cut flat at the fill's edge.
            Rect keep = rect;
            if (method == FillMethod::Horizontal) {
                keep.width = rect.width * amount;
                if (origin == FillOrigin::Right) keep.x = rect.XMax() - keep.width;
            } else {
                keep.height = rect.height * amount;
                if (origin == FillOrigin::Top) keep.y = rect.YMax() - keep.height;
            }
            const bool sliced = sprite != nullptr && !sprite->GetBorder().IsZero();
            ImageMesh whole = sliced ? Sliced(rect, *sprite, unitsPerPixel, toPixels) : Simple(rect, sprite);
            for (Quad& quad : whole.quads)
                if (ClipQuad(quad, keep)) mesh.quads.push_back(quad);
            return mesh;
        }
        case FillMethod::Radial360: break;
    }

    const Uv uv = SpriteUv(sprite);
    // Sweep in the unit square [-1, 1]^2, then map to the rect and the sprite's uv. The rim
    // starts at the middle of the origin's edge and meets a corner every 90 degrees from 45.
    constexpr float Pi = 3.14159265358979f;
    const float start = origin == FillOrigin::Bottom  ? -90.0f
                        : origin == FillOrigin::Right ? 0.0f
                        : origin == FillOrigin::Top   ? 90.0f
                                                      : 180.0f;
    const float turn = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 360.0f;
    const auto vertex = [&](Vec2 n) {
        const float fx = (n.x + 1) * 0.5f, fy = (n.y + 1) * 0.5f;
        return Vertex{{rect.x + fx * rect.width, rect.y + fy * rect.height},
                      {uv.u0 + fx * (uv.u1 - uv.u0), uv.vBottom + fy * (uv.vTop - uv.vBottom)}};
    };
    const auto rim = [&](float degrees) {
        const float a = (start + turn * degrees) * Pi / 180.0f;
        const Vec2 d{std::cos(a), std::sin(a)};
        const float k = std::max(std::abs(d.x), std::abs(d.y));
        return vertex({d.x / k, d.y / k});
    };
    mesh.fan.push_back(vertex({0, 0}));
    mesh.fan.push_back(rim(0));
    for (float corner = 45.0f; corner < sweep; corner += 90.0f) mesh.fan.push_back(rim(corner));
    mesh.fan.push_back(rim(sweep));
    return mesh;
}

bool ImageMesh::Covers(Vec2 point) const {
    for (const Quad& quad : quads)
        if (quad.rect.Contains(point)) return true;
    constexpr float Slack = 1e-3f;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        const Vec2 a = fan[0].position, b = fan[i].position, c = fan[i + 1].position;
        const float d1 = Cross(a, b, point), d2 = Cross(b, c, point), d3 = Cross(c, a, point);
        const bool anyNegative = d1 < -Slack || d2 < -Slack || d3 < -Slack;
        const bool anyPositive = d1 > Slack || d2 > Slack || d3 > Slack;
        if (!(anyNegative && anyPositive)) return true;
    }
    return false;
}

}  // namespace platform::ui
