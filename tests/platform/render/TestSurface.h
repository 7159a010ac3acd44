#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <random>

namespace platform::render {

// An SDL surface of its own for a test to draw into with SDL and with our own code.
struct TestSurface {
    explicit TestSurface(int w, int h, Uint32 format) : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~TestSurface() { SDL_FreeSurface(surface); }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;
    uint8_t* Row(int y) const { return static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch); }
    size_t Bytes() const { return size_t(surface->pitch) * size_t(surface->h); }
    SDL_Surface* surface;
};

// Alpha as pictures have it: wholly transparent or opaque runs beside every value between.
inline uint8_t PickAlpha(std::mt19937& random) {
    switch (random() % 4) {
        case 0: return 0;
        case 1: return 255;
        default: return uint8_t(random());
    }
}

}  // namespace platform::render
