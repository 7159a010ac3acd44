#pragma once

#include <span>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ImageMesh.h"

namespace platform::ui {

// What a Graphic draws with: the renderer, the map from the graphic's node space (canvas units,
// y up) to target pixels (y down), and the alpha inherited from canvas groups. Clipping by masks
// is already set on the renderer when Draw is called.
class DrawContext {
public:
    DrawContext(render::Renderer& renderer, const Affine2& localToScreen, float alpha)
        : renderer_(renderer), localToScreen_(localToScreen), alpha_(alpha) {}

    render::Renderer& Renderer() const { return renderer_; }
    const Affine2& LocalToScreen() const { return localToScreen_; }
    // Canvas-group alpha to multiply into everything drawn.
    float Alpha() const { return alpha_; }
    Vec2 ToScreen(Vec2 local) const { return localToScreen_.Apply(local); }

    // A rectangle of node space in a flat colour.
    void FillRect(const Rect& rect, Color color) const;
    // A sprite stretched over a rectangle of node space, tinted by `color`, through `material`'s
    // effect when given.
    void DrawSprite(const Rect& rect, const render::Sprite& sprite, Color color,
                    const render::Material* material = nullptr) const;
    // A texture region (u0..u1, v0 top..v1 bottom) over a rectangle of node space.
    void DrawTexture(const Rect& rect, const render::TextureRef& texture, float u0, float v0, float u1, float v1,
                     Color color, const render::Material* material = nullptr) const;
    // A triangle fan of node space (the first vertex is the hub), plain alpha blending.
    void DrawFan(const render::TextureRef& texture, std::span<const ImageMesh::Vertex> fan, Color color) const;
    // Vertices already in target pixels.
    void DrawTriangles(const render::TextureRef& texture, std::span<const render::Vertex> vertices,
                       std::span<const int> indices, render::BlendMode blend = render::BlendMode::Alpha) const {
        renderer_.DrawTriangles(texture, vertices, indices, blend);
    }

    static render::Vertex MakeVertex(Vec2 screen, Color color, float u = 0, float v = 0);

private:
    void Quad(const Rect& rect, const render::TextureRef& texture, float u0, float v0, float u1, float v1, Color color,
              render::BlendMode blend, render::TextureVariant variant) const;
    void Wipe(const Rect& rect, const render::Material& material, Color color) const;

    render::Renderer& renderer_;
    Affine2 localToScreen_;
    float alpha_;
};

}  // namespace platform::ui
