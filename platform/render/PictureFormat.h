#pragma once

#include <SDL.h>

#include <cstddef>

namespace platform::render {

// Pictures and render targets keep alpha; the screen does not need it (reads make it opaque).
// Texture::UploadPixels are made in the picture format.
inline constexpr Uint32 PictureFormat = SDL_PIXELFORMAT_ARGB8888;
inline constexpr Uint32 ScreenFormat = SDL_PIXELFORMAT_RGB888;

// Where the alpha byte of a texel in the picture format lies.
inline constexpr size_t PictureAlphaByte = SDL_BYTEORDER == SDL_LIL_ENDIAN ? 3 : 0;

}  // namespace platform::render
