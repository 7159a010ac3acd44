/*
 * Holds RasteriseTriangles to SDL's software renderer, byte for byte. ExpectSame gives two
 * surfaces the same random background, DrawBoth draws one batch with SDL onto the first and with
 * our code onto the second, and the pixels are then compared as whole words. The parameterised
 * tests repeat this for each Way, a pairing of blend mode, target format and source layout. Two
 * plain tests cover the rest: batches that must be declined with the target untouched, and panels
 * too large for SDL's textured drawing, which are held against its flat fill instead.
 */
#include "platform/render/Rasterise.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/render/TestSurface.h"

namespace platform::render {
namespace {

using Surface = TestSurface;

// A picture as the blender reads it, with its ARGB8888 words for SDL's texture.
struct Picture {
    // Four bytes a pixel in the order `layout` names; `argb` holds the same picture as SDL must
    // see it, so the two have to be filled together.
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    SourcePixels layout = SourcePixels::Argb8888;
    // The source only points into `pixels`, so the picture must outlive the call it is handed to.
    // Rows are packed, hence a pitch of width * 4.
    BlendSource Source() const { return {pixels.data(), width * 4, width, height, layout}; }
};

Picture RandomPicture(std::mt19937& random, int width, int height, SourcePixels layout) {
    Picture picture{std::vector<uint8_t>(size_t(width) * size_t(height) * 4), {}, width, height, layout};
    picture.argb.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < picture.argb.size(); ++i) {
        uint8_t* p = &picture.pixels[i * 4];
        for (size_t k = 0; k < 3; ++k) p[k] = uint8_t(random());
        p[3] = PickAlpha(random);
        // The word is what the layout makes of the four bytes. Bytes 1, 2, 3, 4 give 0x04010203 as
        // Rgba32 and 0x04FFFFFF as a mask, which is white with the picture's alpha; as Argb8888
        // they already are the word in memory order and are copied as they lie.
        uint32_t word = 0;
        if (layout == SourcePixels::Argb8888) std::memcpy(&word, p, 4);
        else if (layout == SourcePixels::Rgba32)
            word = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        else word = uint32_t(p[3]) << 24 | 0xFFFFFFu;
        picture.argb[i] = word;
    }
    return picture;
}

// How the triangles are drawn: SDL's blend mode in the renderer's terms.
struct Way {
    const char* name;
    BlendMode blend;
    bool unblended;
    // Format of both surfaces; DrawBoth also derives the target's ARGB8888 flag from it.
    Uint32 targetFormat;
    SourcePixels layout;
};

// GoogleTest finds this by argument lookup and prints the way's name in place of its raw bytes.
void PrintTo(const Way& way, std::ostream* out) { *out << way.name; }

SDL_BlendMode SdlMode(const Way& way) {
    // Additive is tested first, so `unblended` counts only together with BlendMode::Alpha.
    if (way.blend == BlendMode::Additive) return SDL_BLENDMODE_ADD;
    return way.unblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

// One batch of triangles as the renderer hands it over.
struct Batch {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Read only when `clipped` is set; otherwise the whole target is open.
    SDL_Rect clip{};
    bool clipped = false;
};

constexpr int TargetWidth = 96, TargetHeight = 72;

// The same batch through SDL_RenderGeometry on a software renderer onto `bySdl` and through
// RasteriseTriangles onto `byUs`, both holding the same pixels before.
void DrawBoth(const Way& way, const Picture* picture, const Batch& batch, Surface& bySdl, Surface& byUs, bool& drawn) {
    // ASSERT macros return from the function, which must therefore be void; the rasteriser's
    // answer goes out through `drawn`, and stays as the caller set it if SDL fails first.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl.surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture* texture = nullptr;
    if (picture) {
        // SDL's texture is ARGB8888 whatever the picture's layout, which is why the converted
        // words are uploaded and not `pixels`.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture->width,
                                    picture->height);
        ASSERT_NE(texture, nullptr) << SDL_GetError();
        SDL_UpdateTexture(texture, nullptr, picture->argb.data(), picture->width * 4);
        // SDL takes the blend mode from the texture when there is one, and from the renderer's
        // draw blend mode for untextured geometry, so each branch sets its own.
        SDL_SetTextureBlendMode(texture, SdlMode(way));
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SdlMode(way));
    }
    if (batch.clipped) SDL_RenderSetClipRect(renderer, &batch.clip);
    // The cast holds only while Vertex has the memory layout of SDL_Vertex: two floats of
    // position, four colour bytes, two floats of texture coordinates.
    SDL_RenderGeometry(renderer, texture, reinterpret_cast<const SDL_Vertex*>(batch.vertices.data()),
                       int(batch.vertices.size()), batch.indices.data(), int(batch.indices.size()));
    // SDL may queue its drawing; the flush makes sure the pixels are in the surface before
    // anything compares them.
    SDL_RenderFlush(renderer);
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    const BlendTarget target{byUs.Row(0), byUs.surface->pitch, TargetWidth, TargetHeight,
                             way.targetFormat == SDL_PIXELFORMAT_ARGB8888};
    const PixelRect clip = batch.clipped ? PixelRect{batch.clip.x, batch.clip.y, batch.clip.w, batch.clip.h}
                                         : PixelRect{0, 0, TargetWidth, TargetHeight};
    drawn = RasteriseTriangles(picture ? picture->Source() : BlendSource{}, batch.vertices, batch.indices, target, clip,
                               way.blend, way.unblended);
}

Vertex Corner(float x, float y, float u, float v, const std::array<uint8_t, 4>& colour) {
    return Vertex{x, y, colour[0], colour[1], colour[2], colour[3], u, v};
}

// A picture turned about (cx, cy) by `degrees`, its half sides hw and hh, as two triangles over
// its corners, wound one way or the other.
Batch TurnedQuad(std::string name, float cx, float cy, float hw, float hh, float degrees,
                 const std::array<uint8_t, 4>& colour, bool reversed) {
    // Each corner offset (dx, dy) goes to (dx * c - dy * s, dx * s + dy * c). With y pointing
    // down, positive angles turn clockwise on the screen: at 90 degrees the top-left offset (-hw,
    // -hh) becomes (hh, -hw), the upper right.
    const float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    Batch batch{std::move(name), {}, {}};
    for (size_t i = 0; i < 4; ++i)
        batch.vertices.push_back(Corner(cx + dx[i] * c - dy[i] * s, cy + dx[i] * s + dy[i] * c, us[i], vs[i], colour));
    // Both lists name the same two triangles on the diagonal from corner 0 to corner 2; only the
    // order of the corners differs, so the winding must not change a pixel.
    batch.indices = reversed ? std::vector<int>{0, 2, 1, 0, 3, 2} : std::vector<int>{0, 1, 2, 0, 2, 3};
    return batch;
}

// A radial fill's fan: the hub, then points around it, with texture coordinates from where they
// lie in the picture's square.
Batch Fan(std::string name, float cx, float cy, float radius, int points, float from,
          const std::array<uint8_t, 4>& colour) {
    Batch batch{std::move(name), {}, {}};
    batch.vertices.push_back(Corner(cx, cy, 0.5f, 0.5f, colour));
    for (int i = 0; i < points; ++i) {
        // Points stand 50 degrees apart. The largest fan used here has 7 of them and spans 300
        // degrees, so it never closes on itself or overlaps.
        const float angle = (from + float(i) * 50.0f) * 3.14159265f / 180;
        const float x = std::cos(angle), y = std::sin(angle);
        batch.vertices.push_back(Corner(cx + radius * x, cy + radius * y, 0.5f + 0.5f * x, 0.5f + 0.5f * y, colour));
    }
    // Vertex 0 is the hub and the rim is 1 to `points`, which makes points - 1 triangles: 2 points
    // give the single triangle 0, 1, 2.
    for (int i = 1; i + 1 <= points; ++i) batch.indices.insert(batch.indices.end(), {0, i, i + 1});
    return batch;
}

class RasteriseMatchesSdl : public ::testing::TestWithParam<Way> {};

// `picture` null: flat triangles of the corners' colour.
void ExpectSame(const Way& way, const Picture* picture, const Batch& batch, std::mt19937& random) {
    Surface bySdl(TargetWidth, TargetHeight, way.targetFormat), byUs(TargetWidth, TargetHeight, way.targetFormat);
    // Whatever lies there, the unused byte of RGB888 included.
    for (size_t i = 0; i < bySdl.Bytes(); ++i) bySdl.Row(0)[i] = uint8_t(random());
    // Blending reads what is already there, so the results can agree only if both start from the
    // same bytes.
    std::memcpy(byUs.Row(0), bySdl.Row(0), bySdl.Bytes());
    bool drawn = false;
    DrawBoth(way, picture, batch, bySdl, byUs, drawn);
    // False means the batch was declined, so every batch sent here must be one that
    // RasteriseTriangles accepts.
    ASSERT_TRUE(drawn) << batch.name;
    // Whole rows are compared first, and only a differing row is walked to name its first wrong
    // pixel. The length is the visible width, which leaves out any padding the pitch adds.
    for (int y = 0; y < TargetHeight; ++y)
        if (std::memcmp(bySdl.Row(y), byUs.Row(y), size_t(TargetWidth) * 4) != 0)
            for (int x = 0; x < TargetWidth; ++x) {
                uint32_t sdl = 0, ours = 0;
                std::memcpy(&sdl, bySdl.Row(y) + size_t(x) * 4, 4);
                std::memcpy(&ours, byUs.Row(y) + size_t(x) * 4, 4);
                ASSERT_EQ(sdl, ours) << batch.name << " at (" << x << ", " << y << ")";
            }
}

// Turned pictures at many angles and sizes, at sub-pixel positions, off the target's edges and
// across the clip, wound both ways; fans; tiny, thin, flat and random triangles, textured and of
// their corners' colour alone: every byte of the target as SDL draws it.
TEST_P(RasteriseMatchesSdl, EveryByteAsSdlDrawsIt) {
    const Way& way = GetParam();
    // A fixed seed gives the same sequence of numbers in each run, so a failure can be repeated.
    std::mt19937 random(77);
    // Both ends can come up: the remainder runs from 0 to 9999 and is divided by 9999.
    const auto between = [&](float lo, float hi) { return lo + (hi - lo) * float(random() % 10000) / 9999.0f; };
    // Plain white, faded white, an opaque tint, or a tint with its own alpha. One call colours a
    // whole quad, fan or triangle, because corners of unlike colours are declined.
    const auto colour = [&]() -> std::array<uint8_t, 4> {
        switch (random() % 4) {
            case 0: return {255, 255, 255, 255};
            case 1: return {255, 255, 255, uint8_t(random())};
            case 2: return {uint8_t(random()), uint8_t(random()), uint8_t(random()), 255};
            default: return {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
        }
    };
    const Picture big = RandomPicture(random, 37, 29, way.layout);
    const Picture tiny = RandomPicture(random, 3, 2, way.layout);
    for (int trial = 0; trial < 250; ++trial) {
        // The 3 x 2 picture comes up in every ninth trial, so that single texels are spread over
        // many pixels.
        const Picture& picture = trial % 9 == 0 ? tiny : big;
        std::vector<Batch> batches;
        // Runs from 0.5 to 1818.2 degrees, about five turns. No step lands on a multiple of 90
        // (the first would be trial 715), which matters because an upright rectangle is declined
        // and would fail ExpectSame.
        const float degrees = float(trial) * 7.3f + 0.5f;
        batches.push_back(TurnedQuad("turned " + std::to_string(degrees), between(10, 86), between(10, 62),
                                     between(2, 40), between(2, 30), degrees, colour(), trial % 2 == 1));
        // Centres reach 20 pixels past each edge of the 96 x 72 target, so parts of these quads,
        // or all of one, can lie outside.
        batches.push_back(TurnedQuad("turned across the edge", between(-20, 116), between(-20, 92), between(5, 30),
                                     between(5, 30), between(-180, 180), colour(), trial % 3 == 0));
        batches.push_back(
            Fan("fan", between(0, 96), between(0, 72), between(3, 50), 2 + trial % 6, between(0, 360), colour()));
        Batch loose{"random triangles", {}, {}};
        for (int k = 0; k < 6; ++k) {
            const std::array<uint8_t, 4> c = colour();
            // Odd triangles fit in a box 3 pixels wide, even ones in a box of 120, larger than the
            // target.
            const float x = between(-30, 126), y = between(-30, 102), size = k % 2 ? 1.5f : 60.0f;
            for (int corner = 0; corner < 3; ++corner)
                loose.vertices.push_back(
                    Corner(x + between(-size, size), y + between(-size, size), between(0, 1), between(0, 1), c));
            // No corners are shared: triangle 2, for instance, uses vertices 6, 7 and 8.
            loose.indices.insert(loose.indices.end(), {k * 3, k * 3 + 1, k * 3 + 2});
        }
        batches.push_back(loose);
        const std::array<uint8_t, 4> c = colour();
        // The first triangle's corners (5, 5), (40, 40) and (70, 70) lie on one line and enclose
        // no area; the second is 57 pixels tall but only 0.7 wide, between x 10.2 and 10.9.
        batches.push_back(Batch{"flat and thin",
                                {Corner(5, 5, 0, 0, c), Corner(40, 40, 1, 1, c), Corner(70, 70, 0.5f, 0.2f, c),
                                 Corner(10.2f, 3, 0, 1, c), Corner(10.9f, 60, 1, 0, c), Corner(10.5f, 30, 1, 1, c)},
                                {0, 1, 2, 3, 4, 5}});
        // Every x is negative, so no pixel may change, yet the call must still report the batch as
        // drawn.
        batches.push_back(Batch{"wholly off the target",
                                {Corner(-40, -5, 0, 0, c), Corner(-2, 20, 1, 0, c), Corner(-20, 50, 1, 1, c)},
                                {0, 1, 2}});
        for (Batch& batch : batches) {
            if (trial % 4 == 1) {
                batch.clipped = true;
                // The clip may begin before the target, reach past it (60 + 70 is beyond 96) or be
                // empty.
                batch.clip = {int(between(-10, 60)), int(between(-10, 50)), int(between(0, 70)), int(between(0, 50))};
            }
            ExpectSame(way, &picture, batch, random);
            // The same corners without a texture, as a wipe's polygon is drawn.
            if (trial % 5 == 0) ExpectSame(way, nullptr, batch, random);
            // A failed ASSERT leaves only ExpectSame, so the loop has to stop itself or it would
            // report every later batch too.
            if (HasFatalFailure()) return;
        }
    }
}

// One turned picture faded by every alpha, tinted or not, and a flat one.
TEST_P(RasteriseMatchesSdl, EveryAlpha) {
    const Way& way = GetParam();
    std::mt19937 random(5);
    const Picture picture = RandomPicture(random, 24, 24, way.layout);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int alpha = 0; alpha <= 255; ++alpha) {
        const std::array<uint8_t, 4> white{255, 255, 255, uint8_t(alpha)}, tinted{200, 90, 255, uint8_t(alpha)};
        // Half sides of 26 and 20 give a half diagonal of about 32.8, so around (47.3, 35.8) these
        // quads stay inside the target at any angle and no edge cuts them.
        ExpectSame(way, &picture, TurnedQuad("faded", 47.3f, 35.8f, 26, 20, 31, white, false), random);
        ExpectSame(way, &picture, TurnedQuad("tinted", 47.3f, 35.8f, 26, 20, -57, tinted, true), random);
        ExpectSame(way, nullptr, TurnedQuad("flat", 47.3f, 35.8f, 26, 20, 12, tinted, false), random);
        if (HasFatalFailure()) return;
    }
}

// Both parameterised tests run once for each row. The rows cover blended, added and unblended
// drawing on both target formats, and each of the three source layouts that RandomPicture
// converts.
INSTANTIATE_TEST_SUITE_P(
    Ways, RasteriseMatchesSdl,
    ::testing::Values(
        Way{"blended onto RGB888", BlendMode::Alpha, false, SDL_PIXELFORMAT_RGB888, SourcePixels::Rgba32},
        Way{"blended onto ARGB8888", BlendMode::Alpha, false, SDL_PIXELFORMAT_ARGB8888, SourcePixels::Argb8888},
        Way{"added onto RGB888", BlendMode::Additive, false, SDL_PIXELFORMAT_RGB888, SourcePixels::Argb8888},
        Way{"mask added onto RGB888", BlendMode::Additive, false, SDL_PIXELFORMAT_RGB888, SourcePixels::Rgba32Alpha},
        Way{"added onto ARGB8888", BlendMode::Additive, false, SDL_PIXELFORMAT_ARGB8888, SourcePixels::Rgba32},
        Way{"unblended onto RGB888", BlendMode::Alpha, true, SDL_PIXELFORMAT_RGB888, SourcePixels::Rgba32},
        Way{"unblended onto ARGB8888", BlendMode::Alpha, true, SDL_PIXELFORMAT_ARGB8888, SourcePixels::Argb8888}),
    [](const ::testing::TestParamInfo<Way>& info) {
        // GoogleTest allows only letters, digits and underscores here, so "added onto RGB888"
        // becomes "added_onto_RGB888". Names must still differ from one another after that.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// What SDL does not rasterise as triangles, or where a corner lies past its edge arithmetic, is left
// to it.
TEST(RasteriseTriangles, LeavesToSdlWhatItDrawsOtherwise) {
    std::mt19937 random(9);
    const Picture picture = RandomPicture(random, 8, 8, SourcePixels::Argb8888);
    const std::array<uint8_t, 4> white{255, 255, 255, 255}, red{255, 0, 0, 255};
    // `last` colours only corner 3, the bottom left. The two-colour case therefore indexes 0, 1
    // and 3; with 0, 1 and 2 it would see white alone.
    const auto quad = [&](float x0, float y0, float x1, float y1, const std::array<uint8_t, 4>& last) {
        return std::vector<Vertex>{Corner(x0, y0, 0, 0, white), Corner(x1, y0, 1, 0, white),
                                   Corner(x1, y1, 1, 1, white), Corner(x0, y1, 0, 1, last)};
    };
    struct Declined {
        const char* name;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    // Each row breaks one condition. NaN needs its own, since every ordered comparison with it is
    // false and a test for "too far off" would let it pass.
    const Declined cases[] = {
        {"an upright rectangle, which SDL copies", quad(3, 4, 20, 30, white), {0, 1, 2, 0, 2, 3}},
        {"corners of two colours", quad(3, 4, 20, 30, red), {0, 1, 3}},
        {"a texture coordinate past 1",
         {Corner(0, 0, 0, 0, white), Corner(9, 0, 1.5f, 0, white), Corner(0, 9, 0, 1, white)},
         {0, 1, 2}},
        {"a corner far off",
         {Corner(0, 0, 0, 0, white), Corner(90000, 0, 1, 0, white), Corner(0, 9, 0, 1, white)},
         {0, 1, 2}},
        {"a corner not a number",
         {Corner(0, 0, 0, 0, white), Corner(NAN, 0, 1, 0, white), Corner(0, 9, 0, 1, white)},
         {0, 1, 2}},
    };
    // A known fill shows whether a declined call wrote anything. It must not, because SDL then
    // draws the same batch and would blend over the half-finished pixels.
    std::vector<uint8_t> pixels(size_t(TargetWidth) * TargetHeight * 4, 7);
    const BlendTarget target{pixels.data(), TargetWidth * 4, TargetWidth, TargetHeight, false};
    for (const Declined& c : cases) {
        EXPECT_FALSE(RasteriseTriangles(picture.Source(), c.vertices, c.indices, target,
                                        {0, 0, TargetWidth, TargetHeight}, BlendMode::Alpha, false))
            << c.name;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 7), std::ptrdiff_t(pixels.size())) << c.name;
    }
}

// A panel larger than the screen, turning (the capture ball's cover): SDL's 32-bit texel
// arithmetic overflows on its triangles and samples outside the picture. Ours draws the texels
// they cover; on a picture of one colour that is SDL's flat fill of the same corners.
TEST(RasteriseTriangles, TrianglesTooLargeForSdlsTexelArithmeticTakeTheTexelsTheyCover) {
    const std::array<uint8_t, 4> white{255, 255, 255, 255};
    Picture picture{std::vector<uint8_t>(256 * 4 * 4), std::vector<uint32_t>(256 * 4, 0xFF3A7BD5u), 256, 4,
                    SourcePixels::Argb8888};
    // Copying whole words keeps the bytes in Argb8888 memory order whatever the machine's byte
    // order.
    for (size_t i = 0; i < picture.argb.size(); ++i) std::memcpy(&picture.pixels[i * 4], &picture.argb[i], 4);
    const Way way{"unblended onto RGB888", BlendMode::Alpha, true, SDL_PIXELFORMAT_RGB888, SourcePixels::Argb8888};
    for (float degrees : {0.5f, 17.0f, 63.0f, 151.0f}) {
        // The panel is 2560 x 1280 around the target's centre. The target's corners are 60 pixels
        // from there, well within the shorter half side of 640, so the panel covers every pixel at
        // any angle.
        const Batch panel = TurnedQuad("panel", 48, 36, 1280, 640, degrees, white, false);
        Surface bySdl(TargetWidth, TargetHeight, way.targetFormat), byUs(TargetWidth, TargetHeight, way.targetFormat);
        Batch flat = panel;
        // The flat batch carries the picture's colour 3A7BD5 in its corners, which makes SDL's
        // untextured fill the expected result.
        for (Vertex& v : flat.vertices) v.r = 0x3A, v.g = 0x7B, v.b = 0xD5;
        bool drawn = false;
        DrawBoth(way, nullptr, flat, bySdl, byUs, drawn);
        ASSERT_TRUE(drawn);
        // DrawBoth has just drawn the flat batch here as well. Without clearing it, the comparison
        // would pass even if the textured call wrote nothing.
        std::memset(byUs.Row(0), 0, byUs.Bytes());
        const BlendTarget target{byUs.Row(0), byUs.surface->pitch, TargetWidth, TargetHeight, false};
        ASSERT_TRUE(RasteriseTriangles(picture.Source(), panel.vertices, panel.indices, target,
                                       {0, 0, TargetWidth, TargetHeight}, way.blend, way.unblended));
        EXPECT_EQ(std::memcmp(bySdl.Row(0), byUs.Row(0), bySdl.Bytes()), 0) << degrees;
    }
}

}  // namespace
}  // namespace platform::render
