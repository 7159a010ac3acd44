#pragma once

#include <span>

#include "platform/render/Blend.h"

namespace platform::render {

// Draws textured triangles (each three `indices` into `vertices`) onto the target, cut to `clip`,
// byte for byte as SDL 2.26's software renderer draws the same batch through SDL_RenderGeometry
// from an ARGB8888 texture of the source's pixels: corners cut to whole pixels toward zero,
// SDL's top-left rule and bounding box, the texel its barycentric weights pick, each triangle's
// colour modulating the texel, and its generic / 255 blend, add or plain copy (`unblended`, an
// alpha blend drawn with SDL_BLENDMODE_NONE). SDL tests every pixel of a triangle's bounding box
// and divides twice for each one it covers; this walks each row's covered run with whole-number
// steps and blends it with BlendRows' row blender. A source without pixels draws flat triangles
// of their corners' colour, as SDL fills them without a texture.
//
// Returns false, having drawn nothing, for what it does not draw as SDL does: a batch in which
// SDL's renderer sees rectangles (it copies those instead), corners of more than one colour,
// corners far off the target, texture coordinates outside 0..1 (SDL draws nothing then), and
// triangles so large against their texture that SDL's own arithmetic overflows.
bool RasteriseTriangles(const BlendSource& texture, std::span<const Vertex> vertices, std::span<const int> indices,
                        const BlendTarget& target, const PixelRect& clip, BlendMode blend, bool unblended);

}  // namespace platform::render
