// Our blender against SDL's software blitters for the translucent copies of a session frame, in
// the same run on the same pixels: the land picture (720 x 560, partly translucent) blended 1:1,
// a turned spotlight's copy (350 x 650) with an alpha that changes every frame, and an added glow.
// Each case runs with SDL_BlitSurface ("sdl") and with BlendPixels ("ours") onto a 720 x 1280
// RGB888 screen. And a costume (256 x 256, a solid disc with a soft rim) turned with the head and drawn at
// 310 x 310, its angle a little different each frame: SDL_RenderGeometry on SDL's software
// renderer ("sdl") against RasteriseTriangles ("ours"). And the camera picture (288 x 352)
// stretched with linear filtering to the 720 x 880 it is shown at, as a worker does for each
// camera frame: SDL_SoftStretchLinear ("sdl") against StretchLinear ("ours").
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/render/Blend.h"
#include "platform/render/Rasterise.h"
#include "platform/render/Stretch.h"

namespace {

using namespace platform::render;

struct Picture {
    int width, height;
    // How the alpha at (x, y) goes: the land's sky is clear, its ground solid, with a soft band
    // between; the spotlight is a soft ellipse, clear in its corners; a costume is a solid disc
    // with a soft rim.
    enum class Shape { Land, Spotlight, Costume } shape;
};

std::vector<uint8_t> Make(const Picture& picture) {
    std::mt19937 random(7);
    std::vector<uint8_t> argb(size_t(picture.width) * size_t(picture.height) * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            uint8_t* p = &argb[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(random());
            double a = 0;
            if (picture.shape == Picture::Shape::Land) {
                const double edge = picture.height * 0.4 + 30 * std::sin(x / 40.0);
                a = std::clamp((y - edge) / 60.0, 0.0, 1.0);
            } else {
                const double dx = (x - picture.width / 2.0) / (picture.width / 2.0);
                const double dy = (y - picture.height / 2.0) / (picture.height / 2.0);
                const double r = std::sqrt(dx * dx + dy * dy);
                a = picture.shape == Picture::Shape::Costume ? std::clamp((1 - r) * 8, 0.0, 1.0)
                                                             : std::clamp(1.2 - r, 0.0, 1.0) * 0.8;
            }
            p[3] = uint8_t(std::lround(a * 255));
        }
    return argb;
}

// Ours with the best code path this processor has, and with SSE2 alone (any x86-64).
enum class Who { Sdl, Ours, OursSse2 };

void Blend(benchmark::State& state, Picture picture, uint8_t alpha, BlendMode blend, Who who) {
    std::vector<uint8_t> argb = Make(picture);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), picture.width, picture.height, 32,
                                                             picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 90, 140, 200));
    SDL_SetSurfaceBlendMode(source, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const BlendSource ours{static_cast<const uint8_t*>(source->pixels), source->pitch, picture.width, picture.height,
                           SourcePixels::Argb8888};
    const BlendTarget onto{static_cast<uint8_t*>(screen->pixels), screen->pitch, screen->w, screen->h, false};
    int frame = 0;
    for (auto _ : state) {
        // A spotlight's alpha changes each frame; the land's stays at 255.
        const uint8_t a = alpha == 255 ? 255 : uint8_t(alpha - frame++ % 16);
        SDL_Rect placed{0, 300, 0, 0};
        if (who == Who::Sdl) {
            SDL_SetSurfaceAlphaMod(source, a);
            SDL_BlitSurface(source, nullptr, screen, &placed);
        } else {
            BlendPixels(ours, {0, 0, picture.width, picture.height}, onto, placed.x, placed.y, {0, 0, 720, 1280}, a,
                        blend, who == Who::Ours ? AvailableBlendCodes().back() : BlendCode::Sse2);
        }
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * picture.width * picture.height);
    SDL_FreeSurface(screen);
    SDL_FreeSurface(source);
}

// In a frame the rest of the screen's pictures push a turned picture out of the cache before it is
// drawn; `cold` does the same between draws, outside the timing.
void Turned(benchmark::State& state, Picture picture, uint8_t alpha, Who who, bool cold = false) {
    std::vector<uint8_t> argb = Make(picture);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 90, 140, 200));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    SDL_UpdateTexture(texture, nullptr, argb.data(), picture.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const BlendSource ours{argb.data(), picture.width * 4, picture.width, picture.height, SourcePixels::Argb8888};
    const BlendTarget onto{static_cast<uint8_t*>(screen->pixels), screen->pitch, screen->w, screen->h, false};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    int frame = 0;
    std::vector<uint8_t> sweep(cold ? size_t(48) << 20 : 0);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            for (size_t i = 0; i < sweep.size(); i += 64) ++sweep[i];
            benchmark::ClobberMemory();
            state.ResumeTiming();
        }
        const float turn = float(12 + frame++ % 16) * 3.14159265f / 180, c = std::cos(turn), s = std::sin(turn);
        const float dx[4] = {-155, 155, 155, -155}, dy[4] = {-155, -155, 155, 155};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        Vertex corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = {
                360.3f + dx[i] * c - dy[i] * s, 500.6f + dx[i] * s + dy[i] * c, 255, 255, 255, alpha, us[i], vs[i]};
        if (who == Who::Sdl) {
            SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(corners), 4, indices, 6);
            SDL_RenderFlush(renderer);
        } else {
            RasteriseTriangles(ours, corners, indices, onto, {0, 0, 720, 1280}, BlendMode::Alpha, false);
        }
        benchmark::DoNotOptimize(screen->pixels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 310 * 310);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}

void Stretched(benchmark::State& state, Who who) {
    constexpr int Width = 288, Height = 352, ToWidth = 720, ToHeight = 880;
    std::vector<uint8_t> argb = Make({Width, Height, Picture::Shape::Land});
    std::vector<uint8_t> out(size_t(ToWidth) * ToHeight * 4);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), Width, Height, 32, Width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), ToWidth, ToHeight, 32, ToWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : state) {
        if (who == Who::Sdl) SDL_SoftStretchLinear(from, nullptr, to, nullptr);
        else
            StretchLinear({argb.data(), Width * 4, Width, Height}, ToWidth, ToHeight, {0, 0, ToWidth, ToHeight},
                          out.data(), ToWidth * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ToWidth * ToHeight);
    SDL_FreeSurface(to);
    SDL_FreeSurface(from);
}

const Picture land{720, 560, Picture::Shape::Land};
const Picture spotlight{350, 650, Picture::Shape::Spotlight};
const Picture costume{256, 256, Picture::Shape::Costume};

BENCHMARK_CAPTURE(Blend, land_sdl, land, 255, BlendMode::Alpha, Who::Sdl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, land_ours, land, 255, BlendMode::Alpha, Who::Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, land_ours_sse2, land, 255, BlendMode::Alpha, Who::OursSse2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, spotlight_faded_sdl, spotlight, 200, BlendMode::Alpha, Who::Sdl)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, spotlight_faded_ours, spotlight, 200, BlendMode::Alpha, Who::Ours)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, spotlight_faded_ours_sse2, spotlight, 200, BlendMode::Alpha, Who::OursSse2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, spotlight_added_sdl, spotlight, 200, BlendMode::Additive, Who::Sdl)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Blend, spotlight_added_ours, spotlight, 200, BlendMode::Additive, Who::Ours)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_sdl, costume, 255, Who::Sdl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_ours, costume, 255, Who::Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_faded_sdl, costume, 180, Who::Sdl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_faded_ours, costume, 180, Who::Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_cold_sdl, costume, 255, Who::Sdl, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Turned, costume_cold_ours, costume, 255, Who::Ours, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Stretched, camera_sdl, Who::Sdl)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Stretched, camera_ours, Who::Ours)->Unit(benchmark::kMicrosecond);

}  // namespace
