/*
 * Turns PNG bytes held in memory into four-byte RGBA rows by way of libpng. Decode checks the
 * signature, sets up libpng's structures and hands them to ReadRgba, which pulls its input through
 * ReadFromMemory. A failure goes through OnError, which stores the message in Decode's string and
 * jumps back into ReadRgba, so Decode can free the structures on one path and then report.
 * HeaderSize reads the size straight from the bytes without libpng's reader.
 */
#include "platform/render/PngReader.h"

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace platform::render {
namespace {

constexpr png_uint_32 MostPixelsAcross = 16384;

struct Source {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // The position never passes the end, so the subtraction cannot wrap. png_error does not
    // return, so the copy below runs only when enough bytes remain.
    if (length > source->bytes.size() - source->at) png_error(png, "the picture is cut short");
    std::memcpy(out, source->bytes.data() + source->at, length);
    source->at += length;
}

void OnError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires that an error handler never returns to it.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back here: whatever outlives a jump (the picture, its row
// pointers) belongs to the caller, so that the jump skips no destructor.
bool ReadRgba(png_structp png, png_infop info, PixelBuffer& picture, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, MostPixelsAcross, MostPixelsAcross);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Affects only pictures still without alpha at this point, so alpha from the file or its tRNS
    // chunk survives.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below assume four bytes a pixel: a picture 3 pixels wide must give rows of
    // 12 bytes.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
    picture.width = int(width);
    picture.height = int(height);
    picture.pixels.resize(size_t(width) * size_t(height) * 4);
    rows.resize(height);
    // Pointers for the whole picture, since an interlaced one is read in several passes over the
    // same rows.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.pixels.data() + size_t(y) * size_t(width) * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool PngReader::IsPng(std::span<const uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::pair<int, int> PngReader::HeaderSize(std::span<const uint8_t> bytes) {
    // The 8-byte signature and the 4-byte chunk length put the chunk's type at 12, its width at 16
    // and its height at 20, so 24 bytes are enough.
    if (bytes.size() < 24 || !IsPng(bytes) || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return {0, 0};
    const png_uint_32 width = png_get_uint_32(bytes.data() + 16), height = png_get_uint_32(bytes.data() + 20);
    if (width == 0 || height == 0 || width > MostPixelsAcross || height > MostPixelsAcross) return {0, 0};
    return {int(width), int(height)};
}

Result<PixelBuffer> PngReader::Decode(std::span<const uint8_t> bytes) {
    if (!IsPng(bytes)) return Error{"not a PNG picture"};
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Also taken when png itself is null, which the destroy call accepts.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Error{"cannot decode picture: out of memory"};
    }
    Source source{bytes};
    png_set_read_fn(png, &source, ReadFromMemory);
    PixelBuffer picture;
    std::vector<png_bytep> rows;
    const bool read = ReadRgba(png, info, picture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return Error{"cannot decode picture: " + error};
    return picture;
}

}  // namespace platform::render
