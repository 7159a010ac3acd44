/*
 * Compares BlendPixels and CopyPixels byte for byte with SDL_BlitSurface, which serves as the
 * reference. Each trial draws a random source, target, piece and clip, gives SDL and the blender
 * equal copies of the target, and compares the two results row by row. A table supplies the
 * combinations of pixel layout, target format and blend mode, and each entry runs as a test of its
 * own over the available code paths. Blended entries go through all 256 alpha values, unblended
 * ones only through 255.
 */
#include "platform/render/Blend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/render/TestSurface.h"

namespace platform::render {
namespace {

using Surface = TestSurface;

struct BlendCase {
    const char* name;
    SourcePixels layout;
    Uint32 targetFormat;
    // Has no effect when unblended is set, since that flag then decides both SDL's mode and the
    // function called.
    BlendMode blend;
    // Copied without blending (CopyPixels), as the renderer copies opaque pictures: at full alpha.
    bool unblended = false;
};

std::string Describe(const BlendCase& c, BlendCode code, int alpha) {
    // Indexed by the enum's value, so the texts must stay in the order of BlendCode's enumerators.
    const char* codes[] = {"plain", "SSE2", "AVX2"};
    return std::string(c.name) + " in " + codes[int(code)] + ", alpha " + std::to_string(alpha);
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlendCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class BlendMatchesSdl : public ::testing::TestWithParam<BlendCase> {};

// Random pictures, rectangles and clips, blended by SDL_BlitSurface and by BlendPixels with each
// code path: every byte of the target alike, the unused byte of RGB888 included. Sizes up to a few
// dozen pixels give odd widths and tails; pieces start at odd offsets, reach past the source,
// off the target's edges and across the clip.
TEST_P(BlendMatchesSdl, EveryByteAsSdlBlitsIt) {
    const BlendCase& c = GetParam();
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1234);
    // Both ends are included: between(1, 45) takes a remainder from 0 to 44 and adds 1. hi must
    // not be less than lo.
    const auto between = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
    for (int alpha = c.unblended ? 255 : 0; alpha <= 255; ++alpha)
        for (BlendCode code : AvailableBlendCodes())
            for (int trial = 0; trial < 3; ++trial) {
                const int sw = between(1, 45), sh = between(1, 20), tw = between(1, 50), th = between(1, 24);
                // The source as the blender reads it, and as SDL's ARGB8888 for SDL.
                std::vector<uint8_t> pixels(size_t(sw) * size_t(sh) * 4);
                for (size_t i = 0; i < pixels.size(); i += 4) {
                    for (size_t k = 0; k < 3; ++k) pixels[i + k] = uint8_t(random());
                    pixels[i + 3] = PickAlpha(random);
                }
                Surface source(sw, sh, SDL_PIXELFORMAT_ARGB8888);
                for (int y = 0; y < sh; ++y)
                    for (int x = 0; x < sw; ++x) {
                        const uint8_t* p = &pixels[(size_t(y) * size_t(sw) + size_t(x)) * 4];
                        // Builds the word SDL expects, with alpha on top, then red, green and
                        // blue. The Rgba32 bytes 10 20 30 40 in hex become 0x40102030. The mask
                        // layout keeps only the alpha and draws white, giving 0x40FFFFFF from the
                        // same bytes. Argb8888 pixels already have this form in memory.
                        Uint32 word = 0;
                        if (c.layout == SourcePixels::Argb8888) std::memcpy(&word, p, 4);
                        else if (c.layout == SourcePixels::Rgba32)
                            word = Uint32(p[3]) << 24 | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2];
                        else word = Uint32(p[3]) << 24 | 0xFFFFFFu;
                        std::memcpy(source.Row(y) + size_t(x) * 4, &word, 4);
                    }
                Surface bySdl(tw, th, c.targetFormat), byUs(tw, th, c.targetFormat);
                // Both targets start with the same random bytes, so a pixel that only one side
                // touches shows up, also outside the clip.
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw * 4; ++x) bySdl.Row(y)[x] = byUs.Row(y)[x] = uint8_t(random());

                // Widths and heights may come out as 0, so empty pieces and empty clips are tried
                // as well.
                const SDL_Rect from{between(-3, sw), between(-3, sh), between(0, sw + 4), between(0, sh + 4)};
                const SDL_Rect clip{between(-5, tw), between(-5, th), between(0, tw + 6), between(0, th + 6)};
                const int x = between(-8, tw + 2), y = between(-8, th + 2);

                SDL_SetSurfaceBlendMode(source.surface, c.unblended                      ? SDL_BLENDMODE_NONE
                                                        : c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                                         : SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(source.surface, uint8_t(alpha));
                SDL_SetClipRect(bySdl.surface, &clip);
                // SDL ignores the width and height given here and writes the clipped rectangle
                // back, so x and y are kept separately for the blender's call.
                SDL_Rect placed{x, y, 0, 0};
                SDL_Rect cut = from;
                ASSERT_EQ(SDL_BlitSurface(source.surface, &cut, bySdl.surface, &placed), 0) << SDL_GetError();

                const BlendSource ours{pixels.data(), sw * 4, sw, sh, c.layout};
                const BlendTarget onto{byUs.Row(0), byUs.surface->pitch, tw, th,
                                       c.targetFormat == SDL_PIXELFORMAT_ARGB8888};
                if (c.unblended)
                    CopyPixels(ours, {from.x, from.y, from.w, from.h}, onto, x, y, {clip.x, clip.y, clip.w, clip.h});
                else
                    BlendPixels(ours, {from.x, from.y, from.w, from.h}, onto, x, y, {clip.x, clip.y, clip.w, clip.h},
                                uint8_t(alpha), c.blend, code);

                // Only the tw * 4 bytes of pixels are compared; padding up to the pitch does not
                // count.
                for (int row = 0; row < th; ++row)
                    if (std::memcmp(bySdl.Row(row), byUs.Row(row), size_t(tw) * 4) != 0) {
                        // memcmp has already found a difference in this row, so the search ends
                        // within it. Dividing the reported byte by 4 gives the pixel: byte 14
                        // belongs to x = 3.
                        int at = 0;
                        while (bySdl.Row(row)[at] == byUs.Row(row)[at]) ++at;
                        FAIL() << Describe(c, code, alpha) << ": row " << row << ", byte " << at << " is "
                               << int(byUs.Row(row)[at]) << ", SDL made " << int(bySdl.Row(row)[at]);
                    }
            }
}

const BlendCase blendCases[] = {
    {"copy onto the screen", SourcePixels::Argb8888, SDL_PIXELFORMAT_RGB888, BlendMode::Alpha},
    {"copy onto a picture with alpha", SourcePixels::Argb8888, SDL_PIXELFORMAT_ARGB8888, BlendMode::Alpha},
    {"copy added onto the screen", SourcePixels::Argb8888, SDL_PIXELFORMAT_RGB888, BlendMode::Additive},
    {"copy added onto a picture with alpha", SourcePixels::Argb8888, SDL_PIXELFORMAT_ARGB8888, BlendMode::Additive},
    {"texture onto the screen", SourcePixels::Rgba32, SDL_PIXELFORMAT_RGB888, BlendMode::Alpha},
    {"texture added onto a picture with alpha", SourcePixels::Rgba32, SDL_PIXELFORMAT_ARGB8888, BlendMode::Additive},
    {"alpha mask onto the screen", SourcePixels::Rgba32Alpha, SDL_PIXELFORMAT_RGB888, BlendMode::Alpha},
    {"alpha mask added onto the screen", SourcePixels::Rgba32Alpha, SDL_PIXELFORMAT_RGB888, BlendMode::Additive},
    {"copy unblended onto the screen", SourcePixels::Argb8888, SDL_PIXELFORMAT_RGB888, BlendMode::Alpha, true},
    {"copy unblended onto a picture with alpha", SourcePixels::Argb8888, SDL_PIXELFORMAT_ARGB8888, BlendMode::Alpha,
     true},
    {"texture unblended onto the screen", SourcePixels::Rgba32, SDL_PIXELFORMAT_RGB888, BlendMode::Alpha, true},
    {"texture unblended onto a picture with alpha", SourcePixels::Rgba32, SDL_PIXELFORMAT_ARGB8888, BlendMode::Alpha,
     true},
};

// The entries' own names contain spaces, which googletest does not allow in test names, so the
// index is used: the third entry is case2. Inserting an entry renames those after it.
INSTANTIATE_TEST_SUITE_P(Cases, BlendMatchesSdl, ::testing::ValuesIn(blendCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace platform::render
