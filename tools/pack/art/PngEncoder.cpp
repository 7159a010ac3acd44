#include "tools/pack/art/PngEncoder.h"

#include <libimagequant.h>
#include <omp.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <memory>

namespace tools::pack {

namespace {

// Quantiser time against palette quality (1 slowest .. 10): on the creature sheets 4 gives the
// slowest settings' error and size within 1 %, in about 60 % of their time; at 6 more pictures
// miss the quality floor (the pack's pictures grow from 43 to 50 MB) for hardly any time saved;
// 8 and faster cost 2 to 3 dB and make the files 15 % larger.
constexpr int QuantiserSpeed = 4;

struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGBA;
    const std::uint8_t* pixels = nullptr;  // rows top to bottom, tightly packed
    const liq_palette* palette = nullptr;  // for PNG_COLOR_TYPE_PALETTE
};

void Append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// libpng reports errors by longjmp, so nothing here owns anything with a destructor.
bool WritePng(const PngPicture& picture, std::string* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, Append, nullptr);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    int channels = picture.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        channels = 1;
        // Indexed rows compress best unfiltered.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_color colours[256];
        png_byte alphas[256];
        int lastTranslucent = -1;
        const int count = static_cast<int>(picture.palette->count);
        for (int i = 0; i < count; ++i) {
            const liq_color& c = picture.palette->entries[i];
            colours[i] = {c.r, c.g, c.b};
            alphas[i] = c.a;
            if (c.a != 255) lastTranslucent = i;
        }
        png_set_PLTE(png, info, colours, count);
        if (lastTranslucent >= 0) png_set_tRNS(png, info, alphas, lastTranslucent + 1, nullptr);
    }
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(channels);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.pixels + static_cast<std::size_t>(y) * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct LiqDelete {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_image* p) const { liq_image_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

// The palette form of the picture, or none when the palette cannot reach the quality floor.
bool EncodePalette(const std::string& rgba, int width, int height, PngEncoder::Encoded* encoded) {
    // One thread per picture: the pack draws pictures on several workers already, and
    // libimagequant's parallel sums would make the palette depend on the number of cores.
    omp_set_num_threads(1);
    std::unique_ptr<liq_attr, LiqDelete> attr(liq_attr_create());
    if (!attr) return false;
    liq_set_speed(attr.get(), QuantiserSpeed);
    liq_set_quality(attr.get(), PngEncoder::MinPaletteQuality, 100);
    std::unique_ptr<liq_image, LiqDelete> image(liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
    if (!image) return false;
    liq_result* raw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) return false;
    std::unique_ptr<liq_result, LiqDelete> result(raw);
    liq_set_dithering_level(result.get(), 1.0f);
    std::string indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
    if (liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size()) != LIQ_OK) return false;
    const PngPicture picture{width, height, PNG_COLOR_TYPE_PALETTE,
                             reinterpret_cast<const std::uint8_t*>(indices.data()), liq_get_palette(result.get())};
    if (!WritePng(picture, &encoded->bytes)) return false;
    encoded->palette = true;
    encoded->quality = liq_get_remapping_quality(result.get());
    return true;
}

}  // namespace

std::string PngEncoder::StraightRgba(const Image& image) {
    const int width = image.width(), height = image.height();
    std::string rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, '\0');
    cairo_surface_flush(image.surface());
    const std::uint8_t* data = cairo_image_surface_get_data(image.surface());
    const int stride = cairo_image_surface_get_stride(image.surface());
    auto* out = reinterpret_cast<std::uint8_t*>(rgba.data());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4, out += 4) {
            const unsigned a = p[3];
            // Memory is premultiplied BGRA; undone with rounding, as cairo's own writer does.
            const auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            out[0] = straight(p[2]);
            out[1] = straight(p[1]);
            out[2] = straight(p[0]);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return rgba;
}

platform::Result<PngEncoder::Encoded> PngEncoder::Encode(const Image& image, bool allowPalette) {
    if (image.empty() || image.width() <= 0 || image.height() <= 0)
        return platform::Error{"cannot encode an empty picture"};
    std::string rgba = StraightRgba(image);
    Encoded encoded;
    if (allowPalette && EncodePalette(rgba, image.width(), image.height(), &encoded)) return encoded;
    encoded = Encoded{};
    // An opaque picture drops its alpha channel.
    bool opaque = true;
    for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = static_cast<std::uint8_t>(rgba[i]) == 255;
    if (opaque) {
        std::size_t to = 0;
        for (std::size_t from = 0; from < rgba.size(); from += 4, to += 3)
            for (std::size_t c = 0; c < 3; ++c) rgba[to + c] = rgba[from + c];
        rgba.resize(to);
    }
    const PngPicture picture{image.width(), image.height(), opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                             reinterpret_cast<const std::uint8_t*>(rgba.data()), nullptr};
    if (!WritePng(picture, &encoded.bytes)) return platform::Error{"libpng could not encode the picture"};
    return encoded;
}

}  // namespace tools::pack
