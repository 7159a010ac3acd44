/*
 * Encodes drawn and synthetic pictures as PNG and decodes them with the app's own texture loader,
 * to check when a palette is used and how near the result stays to the drawing. Creature gives a
 * realistic picture, Painted fills an image from a colour function, and Noise uses it to make a
 * picture that a palette would spoil. The colour type is read from the raw header, while pixel
 * comparisons set the straight RGBA of the source image against the decoded texture.
 */
#include "tools/pack/art/PngEncoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <thread>

#include "platform/render/Texture.h"
#include "tools/pack/art/Compose.h"

namespace {

using tools::pack::Image;
using tools::pack::PngEncoder;

const tools::pack::ArtSources Sources{std::filesystem::path(BB_SOURCE_DIR) / "assets" / "art",
                                      std::filesystem::path(BB_SOURCE_DIR) / "assets" / "art" / "emoji"};

// A creature as the pack draws it: a 3D emoji with soft shading and antialiased, translucent edges.
Image Creature() {
    auto image =
        tools::pack::Compose(nlohmann::json::parse(R"([{"emoji": "1f438", "scale": 0.86}])"), 320, 320, Sources);
    // EXPECT and not ASSERT, as ASSERT needs a function that returns void. After a failure a blank
    // image of the same size goes back, so the caller can still run on.
    EXPECT_TRUE(image) << image.error();
    return image ? std::move(*image) : Image(320, 320);
}

// Every pixel set through cairo's premultiplied memory from a straight RGBA function.
template <typename Colour>
Image Painted(int width, int height, Colour colour) {
    Image image(width, height);
    std::uint8_t* data = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto [r, g, b, a] = colour(x, y);
            std::uint8_t* p = data + y * stride + x * 4;
            // Premultiplied and rounded to the nearest value, in cairo's little-endian order B, G,
            // R, A: 200 at alpha 200 gives (40000 + 127) / 255 = 157.
            p[0] = static_cast<std::uint8_t>((b * a + 127) / 255);
            p[1] = static_cast<std::uint8_t>((g * a + 127) / 255);
            p[2] = static_cast<std::uint8_t>((r * a + 127) / 255);
            p[3] = static_cast<std::uint8_t>(a);
        }
    // Cairo must be told that its memory was written directly, or it may go on using what it had
    // cached.
    cairo_surface_mark_dirty(image.surface());
    return image;
}

struct Rgba {
    int r, g, b, a;
};

// Random colours in every pixel: no 256 colours come near them.
Image Noise(int alpha) {
    // The fixed seed gives the same pixels in each run, so a failure can be repeated. The shift
    // keeps the top 8 bits, a value from 0 to 255.
    std::uint32_t state = 12345;
    const auto next = [&state] { return static_cast<int>((state = state * 1664525u + 1013904223u) >> 24); };
    return Painted(128, 128, [&](int, int) { return Rgba{next(), next(), next(), alpha}; });
}

std::uint8_t ColourType(const std::string& png) { return static_cast<std::uint8_t>(png.at(25)); }

// Null after a failed decode, so a caller must check the pointer before it reads pixels.
std::shared_ptr<platform::render::Texture> Decoded(const std::string& png) {
    auto texture = platform::render::Texture::Decode(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    EXPECT_TRUE(texture) << texture.error();
    return texture ? *texture : nullptr;
}

// Mean difference per channel of the two pictures composited over a grey backdrop, as a
// screen shows them; alpha differences count through the composite.
double MeanCompositeError(const std::string& straight, const std::vector<std::uint8_t>& decoded) {
    // Both buffers must hold RGBA of the same picture size. Two wholly clear pixels differ by 0
    // whatever their colours, while opaque white against a clear pixel differs by 255 - 128 = 127.
    double total = 0;
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        const double a0 = static_cast<std::uint8_t>(straight[i + 3]) / 255.0, a1 = decoded[i + 3] / 255.0;
        for (std::size_t c = 0; c < 3; ++c)
            total += std::fabs(static_cast<std::uint8_t>(straight[i + c]) * a0 + 128 * (1 - a0) -
                               (decoded[i + c] * a1 + 128 * (1 - a1)));
    }
    return total / (straight.size() / 4 * 3);
}

TEST(PngEncoderTest, ACreatureBecomesAPaletteThatTheAppDecodesCloseToTheDrawing) {
    const Image creature = Creature();
    const auto palette = PngEncoder::Encode(creature);
    const auto full = PngEncoder::Encode(creature, false);
    ASSERT_TRUE(palette && full);
    EXPECT_TRUE(palette->palette);
    EXPECT_EQ(ColourType(palette->bytes), 3);  // indexed
    EXPECT_GE(palette->quality, PngEncoder::MinPaletteQuality);
    EXPECT_LT(palette->bytes.size() * 2, full->bytes.size());
    const auto texture = Decoded(palette->bytes);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->Width(), 320);
    ASSERT_EQ(texture->Height(), 320);
    const std::string straight = PngEncoder::StraightRgba(creature);
    EXPECT_LT(MeanCompositeError(straight, texture->Pixels()), 1.5);
    // The clear background stays wholly clear, so nothing shows around the creature.
    EXPECT_EQ(texture->Pixels()[3], 0);
    EXPECT_FALSE(texture->Opaque());
}

TEST(PngEncoderTest, TheSamePixelsGiveTheSameBytesOnAnyThread) {
    const Image creature = Creature();
    const auto first = PngEncoder::Encode(creature);
    ASSERT_TRUE(first);
    // Each thread writes its own string and only reads the shared image, so the test needs no
    // lock; both are joined before the strings are compared.
    std::string others[2];
    std::thread a([&] { others[0] = PngEncoder::Encode(creature)->bytes; });
    std::thread b([&] { others[1] = PngEncoder::Encode(creature)->bytes; });
    a.join();
    b.join();
    EXPECT_EQ(others[0], first->bytes);
    EXPECT_EQ(others[1], first->bytes);
}

TEST(PngEncoderTest, PicturesAPaletteWouldSpoilOrThatMayNotHaveOneKeepEveryColourExactly) {
    struct Case {
        const char* what;
        Image image;
        bool allowPalette;
        std::uint8_t colourType;
    };
    Case cases[] = {
        {"noise", Noise(200), true, 6},
        {"opaque noise", Noise(255), true, 2},
        {"palette refused", Creature(), false, 6},
    };
    for (Case& c : cases) {
        const auto encoded = PngEncoder::Encode(c.image, c.allowPalette);
        ASSERT_TRUE(encoded) << c.what;
        EXPECT_FALSE(encoded->palette) << c.what;
        EXPECT_EQ(ColourType(encoded->bytes), c.colourType) << c.what;
        const auto texture = Decoded(encoded->bytes);
        ASSERT_TRUE(texture) << c.what;
        // The reference is read back from the image and not taken from the painted colours, since
        // premultiplying at alpha 200 has already rounded those.
        const std::string straight = PngEncoder::StraightRgba(c.image);
        EXPECT_TRUE(std::equal(straight.begin(), straight.end(), texture->Pixels().begin(), [](char s, std::uint8_t d) {
            return static_cast<std::uint8_t>(s) == d;
        })) << c.what;
    }
}

TEST(PngEncoderTest, AnOpaquePaletteCarriesNoTransparency) {
    // 64 by 64 pixels give 4096 different colours, far more than 256 entries can hold, but in a
    // smooth ramp that a palette can approach.
    const Image opaque = Painted(64, 64, [](int x, int y) { return Rgba{x * 4, y * 4, 90, 255}; });
    const auto encoded = PngEncoder::Encode(opaque);
    ASSERT_TRUE(encoded);
    EXPECT_TRUE(encoded->palette);
    // A tRNS chunk holds the alpha of palette entries; without one a decoder takes them all as
    // opaque.
    EXPECT_EQ(encoded->bytes.find("tRNS"), std::string::npos);
    const auto texture = Decoded(encoded->bytes);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->Opaque());
}

TEST(PngEncoderTest, APaletteWithOneClearColourDecodesClearThere) {
    // SDL's decoder reads a palette whose only see-through entry is wholly clear as a colour key.
    const Image halves = Painted(32, 32, [](int x, int) { return x < 16 ? Rgba{0, 0, 0, 0} : Rgba{200, 40, 40, 255}; });
    const auto encoded = PngEncoder::Encode(halves);
    ASSERT_TRUE(encoded);
    EXPECT_TRUE(encoded->palette);
    const auto texture = Decoded(encoded->bytes);
    ASSERT_TRUE(texture);
    const std::vector<std::uint8_t>& pixels = texture->Pixels();
    EXPECT_EQ(pixels[3], 0);
    // Pixel 31 of the first row lies in the opaque half. At alpha 255 premultiplying changes
    // nothing, so the red must come back exactly.
    EXPECT_EQ(pixels[31 * 4 + 0], 200);
    EXPECT_EQ(pixels[31 * 4 + 3], 255);
}

TEST(PngEncoderTest, AnEmptyPictureIsAnError) { EXPECT_FALSE(PngEncoder::Encode(Image())); }

}  // namespace
