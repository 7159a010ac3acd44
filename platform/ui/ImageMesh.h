#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Sprite.h"

namespace platform::ui {

// How an image covers its rect.
enum class ImageType {
    Simple,  // the sprite stretched over the rect
    Sliced,  // nine-slice: the sprite's border stays unstretched, the middle stretches
    Filled,  // only a part of the sprite, by fillMethod, fillOrigin and fillAmount
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where a fill starts: Left or Right for a horizontal fill, Bottom or Top for a vertical one,
// the middle of that edge for a radial one. An origin that does not fit the method is its first
// one (Left, Bottom).
enum class FillOrigin { Bottom, Right, Top, Left };

// What an image draws, in node space (y up) with texture coordinates (v down, as rows are
// stored): axis-aligned quads for simple, sliced and bar fills, a triangle fan for radial fills.
// Kept apart from drawing so the geometry can be checked at known points.
struct ImageMesh {
    struct Quad {
        Rect rect;
        float u0 = 0, vTop = 0, u1 = 1, vBottom = 1;
    };
    struct Vertex {
        Vec2 position;
        Vec2 uv;
    };
    std::vector<Quad> quads;
    // The hub first, then the rim in sweep order; empty unless radial.
    std::vector<Vertex> fan;

    bool Empty() const { return quads.empty() && fan.size() < 3; }

    // The whole sprite (or uv 0..1 without one) over the rect.
    static ImageMesh Simple(const Rect& rect, const render::Sprite* sprite);
    // Nine quads; the border is scaled down evenly on an axis where the rect is smaller than
    // the two borders together. `unitsPerPixel` converts texture pixels to node units. With
    // `toPixels` (node space to target pixels) that neither turns nor skews, the four edges of
    // each axis are put on whole target pixels, the ones the renderer cuts them to, once for all
    // nine quads: neighbouring slices then meet on one pixel edge at any scale, and each slice
    // covers whole pixels, so a copy of it made at its own size fills its place exactly.
    static ImageMesh Sliced(const Rect& rect, const render::Sprite& sprite, float unitsPerPixel,
                            const Affine2* toPixels = nullptr);
    // `amount` 0..1 of the sprite. A bar fill of a bordered sprite is the sliced sprite cut at
    // the fill's edge, so a rounded bar keeps its rounded start. Radial fills sweep clockwise or
    // counter-clockwise around the rect's centre over the whole sprite, the angle measured in
    // the rect's own proportions (0.125 reaches a corner).
    static ImageMesh Filled(const Rect& rect, const render::Sprite* sprite, FillMethod method, FillOrigin origin,
                            float amount, bool clockwise, float unitsPerPixel = 1.0f,
                            const Affine2* toPixels = nullptr);

    // Whether a point of node space lies on the drawn geometry (edges included).
    bool Covers(Vec2 point) const;
};

}  // namespace platform::ui
