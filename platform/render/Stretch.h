#pragma once

#include <cstdint>

#include "platform/render/Renderer.h"

namespace platform::render {

// 4-byte pixels to stretch: `width` x `height` of them, rows `pitch` bytes apart.
struct StretchSource {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};

// Whether StretchLinear takes a picture of that size to that size (at least 2 x 2 pixels each
// way, at most 16384, the largest texture side the renderer keeps).
bool CanStretchLinear(int width, int height, int toWidth, int toHeight);

// The rectangle `part` of the source stretched whole to `toWidth` x `toHeight` with linear
// filtering, into `out` (part.width x part.height pixels, rows `outPitch` bytes apart): byte for
// byte what SDL 2.26's SDL_SoftStretchLinear gives at those pixels on x86-64 (its SSE2 path:
// 7-bit weights, rows blended first and kept unrounded, then columns, >> 14), edge pixels
// included. Each byte of a pixel is worked out on its own, so the bytes' order (RGBA, ARGB) does
// not matter. Only what shows of a picture zoomed past the screen's edge or the clip need be made,
// where SDL stretches the whole of it for each draw.
void StretchLinear(const StretchSource& source, int toWidth, int toHeight, const PixelRect& part, uint8_t* out,
                   int outPitch);

}  // namespace platform::render
