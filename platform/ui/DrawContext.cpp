/*
 * Turns rectangles and triangle fans from a graphic's node space into coloured, optionally
 * textured triangles for the renderer. FillRect, DrawTexture and DrawFan multiply the canvas-group
 * alpha into the tint, give up when nothing would show, then map the points to target pixels and
 * submit them. DrawTexture chooses its passes by the material's effect; a wipe replaces the
 * picture with a flat polygon cut from the rect. Nothing is remembered between calls, and a clip
 * pushed for a layer is popped before the call returns.
 */
#include "platform/ui/DrawContext.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::ui {

using render::BlendMode;
using render::Material;
using render::MaterialEffect;
using render::TextureVariant;
using render::Vertex;

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2, which only works while Quad lists
// its corners in order around the outline.
constexpr int QuadIndices[6] = {0, 1, 2, 0, 2, 3};

// How far the wipe's edge leans, as a fraction of the rect's width over its height.
constexpr float WipeSlant = 0.25f;

}  // namespace

Vertex DrawContext::MakeVertex(Vec2 screen, Color color, float u, float v) {
    return Vertex{
        screen.x, screen.y, Color::To255(color.r), Color::To255(color.g), Color::To255(color.b), Color::To255(color.a),
        u,        v};
}

// Node space is y up, so YMax is paired with v0, the top of the texture region. The corners are
// mapped one by one, which keeps rotated nodes correct. The colour is used as given: callers must
// already have multiplied alpha_ into it.
void DrawContext::Quad(const Rect& rect, const render::TextureRef& texture, float u0, float v0, float u1, float v1,
                       Color color, BlendMode blend, TextureVariant variant) const {
    const Vertex vertices[4] = {
        MakeVertex(ToScreen({rect.XMin(), rect.YMax()}), color, u0, v0),
        MakeVertex(ToScreen({rect.XMax(), rect.YMax()}), color, u1, v0),
        MakeVertex(ToScreen({rect.XMax(), rect.YMin()}), color, u1, v1),
        MakeVertex(ToScreen({rect.XMin(), rect.YMin()}), color, u0, v1),
    };
    renderer_.DrawTriangles(texture, vertices, QuadIndices, blend, variant);
}

void DrawContext::FillRect(const Rect& rect, Color color) const {
    color.a *= alpha_;
    if (color.a <= 0) return;
    Quad(rect, nullptr, 0, 0, 0, 0, color, BlendMode::Alpha, TextureVariant::Normal);
}

void DrawContext::DrawSprite(const Rect& rect, const render::Sprite& sprite, Color color,
                             const Material* material) const {
    DrawTexture(rect, sprite.GetTexture(), sprite.U0(), sprite.VTop(), sprite.U1(), sprite.VBottom(), color, material);
}

void DrawContext::DrawTexture(const Rect& rect, const render::TextureRef& texture, float u0, float v0, float u1,
                              float v1, Color color, const Material* material) const {
    const MaterialEffect effect = material ? material->Effect() : MaterialEffect::None;
    // Leaves before alpha_ is applied, because Wipe multiplies it in itself; doing both would turn
    // a group alpha of 0.5 into 0.25.
    if (effect == MaterialEffect::Wipe) {
        Wipe(rect, *material, color);
        return;
    }
    color.a *= alpha_;
    if (color.a <= 0) return;
    switch (effect) {
        case MaterialEffect::ColorBlend: {
            const float f = Clamp01(material->GetFloat(Material::EffectFactor, 0.0f));
            // At factor 0 the plain quad after the switch gives the same picture in one pass.
            if (f <= 0.0f) break;
            // lerp(texel * tint, effect colour, f) with the texel's alpha, in two passes: the
            // picture weighted by (1 - f), then its alpha mask adding the effect colour times f.
            const Color effectColor = material->GetColor(Material::EffectColor, Color::White());
            // With f = 0.25, a tinted texel red of 0.8 and an effect red of 1, this pass gives 0.6
            // and the additive one 0.25, together 0.85. Both carry the same alpha, so they fade
            // together.
            const Color weighted{color.r * (1 - f), color.g * (1 - f), color.b * (1 - f), color.a};
            Quad(rect, texture, u0, v0, u1, v1, weighted, BlendMode::Alpha, TextureVariant::Normal);
            const Color added{effectColor.r * f, effectColor.g * f, effectColor.b * f, color.a};
            Quad(rect, texture, u0, v0, u1, v1, added, BlendMode::Additive, TextureVariant::AlphaMask);
            return;
        }
        case MaterialEffect::PhotoBlend: {
            Quad(rect, texture, u0, v0, u1, v1, color, BlendMode::Alpha, TextureVariant::Normal);
            const render::TextureRef layer = material->GetTexture(Material::ARTex);
            if (!layer) return;
            Rect shifted = rect;
            // The offset is a fraction of the rect's height, positive upwards: 0.5 on a rect 200
            // units high lifts the layer by 100.
            shifted.y += material->GetFloat(Material::VerticalOffset, 0.0f) * rect.height;
            // The layer stays inside the photo however far it is shifted.
            const Vec2 a = ToScreen(rect.Min()), b = ToScreen(rect.Max());
            // Rotation and the y flip can make any corner the outermost one, so the pixel bounds
            // are taken over all four.
            const Vec2 c = ToScreen({rect.XMin(), rect.YMax()}), d = ToScreen({rect.XMax(), rect.YMin()});
            const float x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
            const float y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
            // Rounds outwards to keep partly covered pixels: x from 10.4 to 20.2 becomes a clip at
            // 10 with width 11.
            renderer_.PushClip({int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1) - std::floor(x0)),
                                int(std::ceil(y1) - std::floor(y0))});
            Quad(shifted, layer, 0, 0, 1, 1, color, BlendMode::Alpha, TextureVariant::Normal);
            renderer_.PopClip();
            return;
        }
        case MaterialEffect::None:
        case MaterialEffect::Wipe: break;
    }
    Quad(rect, texture, u0, v0, u1, v1, color, BlendMode::Alpha, TextureVariant::Normal);
}

void DrawContext::DrawFan(const render::TextureRef& texture, std::span<const ImageMesh::Vertex> fan,
                          Color color) const {
    color.a *= alpha_;
    // A radial fill's fan has at most 7 points: the hub, the start, four corners and the end.
    constexpr size_t MaxFan = 8;
    // Fewer than three points make no triangle and more than MaxFan would overrun the arrays
    // below, so either draws nothing.
    if (color.a <= 0 || fan.size() < 3 || fan.size() > MaxFan) return;
    std::array<Vertex, MaxFan> vertices{};
    std::array<int, (MaxFan - 2) * 3> indices{};
    for (size_t i = 0; i < fan.size(); ++i)
        vertices[i] = MakeVertex(ToScreen(fan[i].position), color, fan[i].uv.x, fan[i].uv.y);
    size_t n = 0;
    // Five points give (0,1,2), (0,2,3) and (0,3,4). The last point is not joined back to point 1,
    // so a closed shape has to repeat it.
    for (int i = 1; i + 1 < int(fan.size()); ++i) {
        indices[n++] = 0;
        indices[n++] = i;
        indices[n++] = i + 1;
    }
    renderer_.DrawTriangles(texture, std::span(vertices.data(), fan.size()), std::span(indices.data(), n));
}

// Clips the unit square against the slanted edge and draws what is left in the wipe colour. Of the
// tint, only the alpha counts.
void DrawContext::Wipe(const Rect& rect, const Material& material, Color color) const {
    const float value = Clamp01(material.GetFloat(Material::WipeValue, 0.0f));
    const bool covering = material.GetFloat(Material::WipeInverse, 0.0f) >= 0.5f;
    const bool reversed = material.GetVector(Material::WipeDir, {1, 0, 0, 0}).x < 0.0f;
    Color wipeColor = material.GetColor(Material::WipeColor, Color::White());
    wipeColor.a *= color.a * alpha_;
    if (wipeColor.a <= 0) return;

    // In sweep space (t along the sweep from its leading side, h up the rect, both 0..1) the
    // edge is the line t = value * (1 + slant) - slant * h: value 0 lies wholly before the rect
    // and value 1 wholly past it. Covering keeps the part behind the edge, uncovering the part
    // ahead of it.
    const float edge = value * (1 + WipeSlant);
    const auto side = [&](Vec2 p) {
        const float s = p.x + WipeSlant * p.y - edge;
        return covering ? -s : s;
    };
    const std::array<Vec2, 4> square{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
    std::array<Vec2, 5> polygon{};
    int count = 0;
    // Walks the outline once, keeping corners on the wanted side and adding a point wherever a
    // side crosses the line. One line can cut at most one corner off a square, hence the room for
    // five points.
    for (size_t i = 0; i < square.size(); ++i) {
        const Vec2 p = square[i], q = square[(i + 1) % square.size()];
        const float sp = side(p), sq = side(q);
        if (sp >= 0) polygon[size_t(count++)] = p;
        // The two values lie on different sides of the test, so the divisor is not zero. Covering
        // at value 0.5, the bottom side has 0.625 and -0.375, which puts the crossing at t =
        // 0.625.
        if ((sp >= 0) != (sq >= 0)) polygon[size_t(count++)] = p + (q - p) * (sp / (sp - sq));
    }
    if (count < 3) return;
    std::array<Vertex, 5> vertices{};
    for (int i = 0; i < count; ++i) {
        const Vec2 p = polygon[size_t(i)];
        // Mirroring after the clip lets one clipping path serve both directions: t = 0.625 lands
        // at 0.375 of the width.
        const float t = reversed ? 1 - p.x : p.x;
        vertices[size_t(i)] = MakeVertex(ToScreen({rect.x + t * rect.width, rect.y + p.y * rect.height}), wipeColor);
    }
    std::array<int, 9> indices{};
    int n = 0;
    for (int i = 1; i + 1 < count; ++i) {
        indices[size_t(n++)] = 0;
        indices[size_t(n++)] = i;
        indices[size_t(n++)] = i + 1;
    }
    renderer_.DrawTriangles(nullptr, std::span(vertices.data(), size_t(count)), std::span(indices.data(), size_t(n)));
}

}  // namespace platform::ui
