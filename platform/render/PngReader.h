#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/base/Result.h"
#include "platform/render/Texture.h"

namespace platform::render {

// PNG pictures decoded with libpng into RGBA rows, to the pixels SDL_image gives: 16-bit channels
// cut to 8, palettes and grey expanded to colour, transparency chunks as alpha, no gamma applied.
// It shares no state between calls, so any thread may decode (SDL_image may not: its surfaces
// share pixel formats between threads unguarded).
class PngReader {
public:
    static bool IsPng(std::span<const uint8_t> bytes);
    // The picture's size from its header chunk, without decoding; 0 x 0 when the header does not
    // read or names a size Decode refuses.
    static std::pair<int, int> HeaderSize(std::span<const uint8_t> bytes);
    // Pictures wider or taller than 16384 pixels are refused, as textures are.
    static Result<PixelBuffer> Decode(std::span<const uint8_t> bytes);
};

}  // namespace platform::render
