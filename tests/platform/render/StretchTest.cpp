#include "platform/render/Stretch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace platform::render {
namespace {

// SDL's own linear stretch of the whole picture, ARGB8888 both sides.
std::vector<uint8_t> SdlStretch(std::vector<uint8_t>& pixels, int width, int height, int toWidth, int toHeight) {
    std::vector<uint8_t> out(size_t(toWidth) * size_t(toHeight) * 4);
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to =
        SDL_CreateRGBSurfaceWithFormatFrom(out.data(), toWidth, toHeight, 32, toWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(SDL_SoftStretchLinear(from, nullptr, to, nullptr), 0) << SDL_GetError();
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    return out;
}

// Every pixel, edges and all, and parts cut anywhere from it, are SDL's bytes: growing and
// shrinking, by whole and odd ratios, from the smallest picture it takes, and a picture's region
// read with the picture's row pitch.
TEST(Stretch, EveryPartIsSdlsOwnStretchToTheByte) {
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {720, 560, 988, 768},  // the zoomed land
        {288, 352, 720, 880},  // the camera picture as shown
        {16, 16, 56, 36},     {16, 16, 141, 51},  {2, 2, 9, 7},     {2, 3, 1, 1},     {37, 23, 37, 23},
        {64, 48, 17, 29},     {256, 256, 61, 67}, {5, 300, 333, 2}, {97, 13, 96, 14},
    };
    std::mt19937 random(27);
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                                 std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
        // Inside a wider picture: the region starts 3 pixels in, on row 2.
        const int pitchPixels = c.width + 5;
        std::vector<uint8_t> picture(size_t(pitchPixels) * size_t(c.height + 3) * 4);
        for (uint8_t& byte : picture) byte = uint8_t(random());
        // Runs of fully opaque, fully clear and extreme pixels, which rounding shows most.
        for (size_t i = 0; i < picture.size() / 4; i += 7) std::memset(&picture[i * 4], (i / 7) % 2 ? 255 : 0, 4);
        std::vector<uint8_t> region(size_t(c.width) * size_t(c.height) * 4);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(&region[size_t(y) * size_t(c.width) * 4],
                        &picture[(size_t(y + 2) * size_t(pitchPixels) + 3) * 4], size_t(c.width) * 4);
        const std::vector<uint8_t> sdl = SdlStretch(region, c.width, c.height, c.toWidth, c.toHeight);
        ASSERT_TRUE(CanStretchLinear(c.width, c.height, c.toWidth, c.toHeight)) << name;
        const StretchSource source{&picture[(size_t(2) * size_t(pitchPixels) + 3) * 4], pitchPixels * 4, c.width,
                                   c.height};
        std::vector<PixelRect> parts = {{0, 0, c.toWidth, c.toHeight}};
        for (int i = 0; i < 6; ++i) {
            const int x = int(random() % unsigned(c.toWidth)), y = int(random() % unsigned(c.toHeight));
            parts.push_back(
                {x, y, 1 + int(random() % unsigned(c.toWidth - x)), 1 + int(random() % unsigned(c.toHeight - y))});
        }
        for (const PixelRect& part : parts) {
            std::vector<uint8_t> ours(size_t(part.width) * size_t(part.height) * 4 + 8, 0xAB);
            StretchLinear(source, c.toWidth, c.toHeight, part, ours.data(), part.width * 4);
            for (int y = 0; y < part.height; ++y)
                ASSERT_EQ(std::memcmp(&ours[size_t(y) * size_t(part.width) * 4],
                                      &sdl[(size_t(part.y + y) * size_t(c.toWidth) + size_t(part.x)) * 4],
                                      size_t(part.width) * 4),
                          0)
                    << name << ", part at (" << part.x << ", " << part.y << ") " << part.width << "x" << part.height
                    << ", row " << y;
            // Nothing written past the part.
            EXPECT_EQ(ours[ours.size() - 1], 0xAB) << name;
        }
    }
}

TEST(Stretch, PicturesSdlCannotStretchAreRefused) {
    EXPECT_FALSE(CanStretchLinear(1, 16, 32, 32));
    EXPECT_FALSE(CanStretchLinear(16, 1, 32, 32));
    EXPECT_FALSE(CanStretchLinear(16, 16, 0, 32));
    EXPECT_FALSE(CanStretchLinear(20000, 16, 32, 32));
    EXPECT_TRUE(CanStretchLinear(2, 2, 1, 1));
}

}  // namespace
}  // namespace platform::render
