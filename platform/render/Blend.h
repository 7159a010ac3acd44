#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"

namespace platform::render {

// A channel times a tint or an alpha over 255, rounded down: SDL's colour and alpha modulation.
constexpr uint32_t Modulate(uint32_t channel, uint32_t tint) { return channel * tint / 255u; }

// How the 32-bit pixels of a picture to blend lie in memory.
enum class SourcePixels {
    Argb8888,     // words 0xAARRGGBB, SDL's ARGB8888 (the renderer's copies)
    Rgba32,       // bytes R, G, B, A (a Texture's own pixels)
    Rgba32Alpha,  // bytes R, G, B, A, taken as white with their alpha (a texture's alpha mask)
};

// A pixel word (read in the machine's byte order) of the layout as an ARGB8888 word.
template <SourcePixels layout>
uint32_t ToArgb(uint32_t word) {
    if constexpr (layout == SourcePixels::Rgba32)
        return (word & 0xFF00FF00u) | (word >> 16 & 0xFFu) | (word & 0xFFu) << 16;
    else if constexpr (layout == SourcePixels::Rgba32Alpha) return word | 0x00FFFFFFu;
    else return word;
}

struct BlendSource {
    const uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int width = 0, height = 0;
    SourcePixels layout = SourcePixels::Argb8888;
};

// Words 0xXXRRGGBB (SDL's RGB888, the screen) or 0xAARRGGBB (ARGB8888) to blend onto.
struct BlendTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    bool keepsAlpha = false;  // ARGB8888
};

// Blends the rectangle `from` of the source onto the target with its corner at (x, y), cut to
// the source, to `clip` and to the target as SDL_BlitSurface cuts it, with the draw's alpha and
// blend mode. The result is byte for byte what SDL 2.26's software blitters make of an ARGB8888
// surface blitted so (colour modulation off), the unused byte of RGB888 included: their
// per-pixel alpha blend without alpha modulation (>> 8 arithmetic, with fully transparent and
// fully opaque pixels special-cased), and their generic blend with it and for additive (/ 255
// arithmetic, premultiplying the source). SDL spends most of a translucent copy in branches and
// divisions per pixel; this works on four or eight pixels at a time (SSE2, or AVX2 where the
// processor has it) and skips runs that leave the target as it is.
void BlendPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                 const PixelRect& clip, uint8_t alpha, BlendMode blend);

// Copies the rectangle `from` of the source onto the target without blending, cut as
// BlendPixels cuts: byte for byte what SDL's blit of an ARGB8888 surface without blending makes,
// the colour alone onto RGB888 (its unused byte 0) and every byte onto ARGB8888.
void CopyPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                const PixelRect& clip);

// Blends `count` ARGB8888 words onto one row of the target with SDL's generic arithmetic, as
// BlendPixels does with alpha below 255: the / 255 blend or add of each word with its alpha
// times `alpha` / 255. SDL's triangle rasteriser blends every pixel so, whatever the alpha.
using BlendRowFunction = void (*)(const uint8_t* src, uint8_t* dst, int count, unsigned alpha);
BlendRowFunction GenericBlendRow(BlendMode blend, bool keepsAlpha);

// The code paths BlendPixels has on this processor, plainest first; it takes the last. Tests run
// each of them.
enum class BlendCode { Plain, Sse2, Avx2 };
std::vector<BlendCode> AvailableBlendCodes();
void BlendPixels(const BlendSource& source, const PixelRect& from, const BlendTarget& target, int x, int y,
                 const PixelRect& clip, uint8_t alpha, BlendMode blend, BlendCode code);

}  // namespace platform::render
