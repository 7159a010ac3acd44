/*
 * Checks PngReader's pixels against SDL_image, and its refusal of bytes it cannot use. Encode
 * writes small PNG files into memory with libpng, one for each layout, and both decoders read the
 * same bytes and must agree on size and RGBA pixels. Keyed grey is compared with computed values
 * instead. Other tests decode shipped pictures on several threads at once, or pass in shortened,
 * altered and foreign data and a header with an excessive width.
 */
#include "platform/render/PngReader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetStore.h"

namespace platform::render {
namespace {

// The same bytes decoded by SDL_image and converted to RGBA, as pictures were read before.
PixelBuffer DecodeWithSdlImage(const std::vector<uint8_t>& bytes) {
    // The stream only refers to the bytes, which must therefore outlive the load; the final 1
    // makes SDL_image close the stream.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    // A googletest ASSERT cannot be used in a function that returns a value, so the failure is
    // recorded above and an empty picture returned.
    if (!loaded) return {};
    // RGBA32 means the byte order red, green, blue, alpha in memory on every platform, which is
    // what the comparison needs.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    PixelBuffer out{rgba->w, rgba->h, std::vector<uint8_t>(size_t(rgba->w) * size_t(rgba->h) * 4)};
    // Copied row by row, because a surface may pad its rows up to the pitch while the buffer holds
    // them without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// The CRC a PNG chunk ends with.
uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial is applied only for a 1 bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    // libpng hands back the vector given to png_set_write_fn and delivers the file in pieces,
    // which are appended in order.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of each layout a picture file may have.
struct Layout {
    std::string name;
    int colour;
    int depth;
    bool interlaced = false;
    // Transparency chunk: palette alphas, or the grey / colour value drawn transparent.
    std::vector<uint8_t> paletteAlpha;
    // Uses the fixed key in Encode: grey 1, or red 2, green 3, blue 4. A palette layout ignores
    // it.
    bool keyed = false;
};

std::vector<uint8_t> Encode(const Layout& layout, int width, int height) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.depth, layout.colour,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int levels = 1 << layout.depth;
    if (layout.colour == PNG_COLOR_TYPE_PALETTE) {
        // Holds 4 colours at depth 2, 16 at depth 4 and 256 at depth 8, so whatever index the row
        // bytes contain has an entry.
        std::vector<png_color> palette(size_t(std::min(levels, 256)));
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        // The chunk may be shorter than the palette, and the remaining entries are then opaque:
        // {255, 0, 255} makes only index 1 transparent.
        if (!layout.paletteAlpha.empty())
            png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()), nullptr);
    } else if (layout.keyed) {
        png_color_16 key{};
        key.gray = 1;
        key.red = 2, key.green = 3, key.blue = 4;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Small depths pack several pixels into a byte: 13 pixels take 2 bytes as 1-bit grey but 104
    // as 16-bit RGBA.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<uint8_t> row(rowBytes);
    // Interlacing takes seven passes over all the rows, with libpng picking the pixels that belong
    // to each. The row bytes depend only on i and y, so every pass offers the same picture.
    const int passes = layout.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            // Gives values from 0 to 250; for i = 3 and y = 2 it is (87 + 142) % 251 = 229.
            for (size_t i = 0; i < rowBytes; ++i) row[i] = uint8_t((i * 29 + size_t(y) * 71) % 251);
            // The colour keyed transparent appears in the picture.
            if (layout.keyed && layout.colour == PNG_COLOR_TYPE_RGB && layout.depth == 8)
                row[0] = 2, row[1] = 3, row[2] = 4;
            if (layout.keyed && layout.colour == PNG_COLOR_TYPE_GRAY && layout.depth == 8) row[0] = 1;
            png_write_row(png, row.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Every layout gives the pixels SDL_image gives, so pictures look as they did.
TEST(PngReader, GivesSdlImagesPixelsForEveryLayout) {
    const std::vector<Layout> layouts{
        {"rgba", PNG_COLOR_TYPE_RGBA, 8},
        {"rgb", PNG_COLOR_TYPE_RGB, 8},
        {"rgb keyed", PNG_COLOR_TYPE_RGB, 8, false, {}, true},
        {"rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette, one index transparent", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 0, 255}},
        {"palette, translucent", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 128, 0, 30}},
        {"rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // With a width of 13, rows of 1, 2 or 4 bits per pixel end in a partly used byte.
        const std::vector<uint8_t> bytes = Encode(layout, 13, 7);
        ASSERT_TRUE(PngReader::IsPng(bytes));
        Result<PixelBuffer> ours = PngReader::Decode(bytes);
        ASSERT_TRUE(ours.ok()) << ours.error();
        const PixelBuffer theirs = DecodeWithSdlImage(bytes);
        EXPECT_EQ(ours->width, theirs.width);
        EXPECT_EQ(ours->height, theirs.height);
        EXPECT_EQ(ours->pixels, theirs.pixels);
    }
}

// A grey picture with one grey drawn transparent. SDL_image gives it colours it does not have;
// the picture as it is, grey, with that grey transparent, is what is wanted.
TEST(PngReader, KeyedGreyIsGreyWithTheKeyTransparent) {
    const std::vector<uint8_t> bytes = Encode({"grey keyed", PNG_COLOR_TYPE_GRAY, 8, false, {}, true}, 13, 7);
    Result<PixelBuffer> decoded = PngReader::Decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) {
            const uint8_t* p = decoded->pixels.data() + (size_t(y) * 13 + size_t(x)) * 4;
            // Repeats the formula in Encode, where column 0 holds the key. The key value also
            // turns up elsewhere: x = 10, y = 3 gives 503 % 251 = 1. That is why the expected
            // alpha follows from the value and not from the column.
            const uint8_t grey = x == 0 ? 1 : uint8_t((size_t(x) * 29 + size_t(y) * 71) % 251);
            EXPECT_EQ(p[0], grey);
            EXPECT_EQ(p[1], grey);
            EXPECT_EQ(p[2], grey);
            EXPECT_EQ(p[3], grey == 1 ? 0 : 255) << x << ", " << y;
        }
}

// The album's and home's own pictures, decoded on several threads at once, come out as SDL_image
// decodes them on this one.
TEST(PngReader, ThreadsDecodingAtOnceGiveTheShippedPicturesUnchanged) {
    const assets::AssetStore store{BB_BINARY_DIR "/assets"};
    const std::vector<std::string> keys{
        "Lands/Textures/Land1Page1.png", "Stamps/CritStamp1.png", "Critters/Critter1.png",
        "Home/Background.png",           "Home/Logo0.png",        "Album/Headline1.png"};
    std::vector<std::vector<uint8_t>> files;
    for (const std::string& key : keys) {
        Result<std::vector<uint8_t>> bytes = store.ReadBytes(key);
        ASSERT_TRUE(bytes.ok()) << bytes.error() << " (the built asset pack is needed)";
        files.push_back(std::move(bytes).value());
    }
    // All slots exist before the threads start, and each thread writes only its own, so no lock is
    // needed. A slot that was never written would still hold this error.
    std::vector<Result<PixelBuffer>> decoded(files.size(), Error{"not decoded"});
    std::vector<std::thread> threads;
    // i is captured by value, because the loop moves on while the threads run.
    for (size_t i = 0; i < files.size(); ++i)
        threads.emplace_back([&, i] { decoded[i] = PngReader::Decode(files[i]); });
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        ASSERT_TRUE(decoded[i].ok()) << decoded[i].error();
        const PixelBuffer theirs = DecodeWithSdlImage(files[i]);
        EXPECT_EQ(decoded[i]->width, theirs.width);
        EXPECT_EQ(decoded[i]->height, theirs.height);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole pictures.
        EXPECT_TRUE(decoded[i]->pixels == theirs.pixels);
    }
}

TEST(PngReader, DamagedOrForeignBytesAreErrors) {
    std::vector<uint8_t> bytes = Encode({"rgba", PNG_COLOR_TYPE_RGBA, 8}, 32, 32);
    // Half of the file breaks off before its end, and the first eight bytes of the next check are
    // the PNG signature alone.
    EXPECT_FALSE(PngReader::Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2))).ok());
    EXPECT_FALSE(PngReader::Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)).ok());
    std::vector<uint8_t> flipped = bytes;
    // The length stays right here, so the damage has to be noticed from the contents.
    flipped[flipped.size() / 2] ^= 0xFF;
    EXPECT_FALSE(PngReader::Decode(flipped).ok());
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'};
    EXPECT_FALSE(PngReader::IsPng(jpeg));
    EXPECT_FALSE(PngReader::Decode(jpeg).ok());
    EXPECT_FALSE(PngReader::Decode({}).ok());
    // A header claiming a picture wider than any texture is refused before anything is made.
    std::vector<uint8_t> wide = bytes;
    wide[16] = 0, wide[17] = 1, wide[18] = 0, wide[19] = 0;  // width 65536
    // The CRC covers the chunk's type and data but not its length: 4 bytes of type from offset 12
    // and 13 of header end at offset 28, so the stored value sits at 29 to 32, highest byte first.
    // Without the new CRC the header would count as damaged and its width would not be what is
    // tested.
    const uint32_t crc = Crc32(std::span<const uint8_t>(wide).subspan(12, 17));
    for (int i = 0; i < 4; ++i) wide[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    Result<PixelBuffer> refused = PngReader::Decode(wide);
    ASSERT_FALSE(refused.ok());
    // Naming the header chunk shows that the refusal came from there and not from the pixel data,
    // which no longer fits the width.
    EXPECT_NE(refused.error().find("IHDR"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace platform::render
