/*
 * Owns one cairo ARGB32 surface per picture and does the pixel work on it: decoding WebP,
 * rendering SVG, recolouring and writing PNG. Pixels are premultiplied by alpha, so ApplyGrade
 * divides by alpha before it computes and multiplies it back afterwards. Cairo drawing and direct
 * byte access share the same memory, which is why direct writes are framed by a flush before and a
 * mark-dirty after. ParseColour yields the 0xRRGGBB numbers that Fill and the tint of a grade
 * take.
 */
#include "tools/pack/art/Image.h"

#include <librsvg/rsvg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/AtomicFile.h"

namespace tools::pack {

namespace {

// Rotated or brightened channels can fall below 0 or rise above 255; a plain cast would not stop
// at the ends, so values are rounded and limited first.
std::uint8_t ClampByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Hue rotation as a colour matrix about the grey axis (luma-preserving, as in SVG's
// feColorMatrix hueRotate), so a rotated creature keeps its light and shade.
struct HueMatrix {
    double m[9];
    explicit HueMatrix(double degrees) {
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        // The rows give red, green and blue out. Each row sums to 1 for every angle, so greys come
        // out unchanged, and at 0 degrees the matrix is the identity.
        const double v[9] = {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715,
                             0.072 - c * 0.072 + s * 0.928, 0.213 - c * 0.213 + s * 0.143,
                             0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283,
                             0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715,
                             0.072 + c * 0.928 + s * 0.072};
        std::copy(v, v + 9, m);
    }
};

}  // namespace

Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), width_(width), height_(height) {}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The source keeps a null surface, which its destructor skips, so the surface is freed once. Its
// width and height stay set, so a moved-from image must not be drawn on.
Image::Image(Image&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), width_(other.width_), height_(other.height_) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

platform::Result<Image> Image::LoadWebp(const std::filesystem::path& path) {
    const std::string bytes = TRY(platform::AtomicFile::Read(path));
    int width = 0, height = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Reads only the header for the size; the decoder below needs a surface that already has it.
    if (!WebPGetInfo(data, bytes.size(), &width, &height))
        return platform::Error{"not a WebP picture: " + path.string()};
    Image image(width, height);
    cairo_surface_flush(image.surface_);
    std::uint8_t* pixels = cairo_image_surface_get_data(image.surface_);
    const int stride = cairo_image_surface_get_stride(image.surface_);
    // BGRA in memory is cairo's ARGB32 on little-endian machines; premultiply after decoding.
    if (!WebPDecodeBGRAInto(data, bytes.size(), pixels, static_cast<std::size_t>(stride) * height, stride))
        return platform::Error{"cannot decode WebP picture: " + path.string()};
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = pixels + y * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            const int a = p[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            // Alpha itself is left as it is.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
        }
    }
    cairo_surface_mark_dirty(image.surface_);
    return image;
}

platform::Result<Image> Image::RenderSvg(std::string_view svg, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return platform::Error{"cannot read SVG: " + message};
    }
    Image image(width, height);
    cairo_t* cr = cairo_create(image.surface_);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Released before the result is looked at, so success and failure both free it.
    g_object_unref(handle);
    if (!drawn) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        return platform::Error{"cannot render SVG: " + message};
    }
    cairo_surface_flush(image.surface_);
    return image;
}

platform::Status Image::SavePng(const std::filesystem::path& path) const {
    // The PNG is built in memory first, so a failed encoding leaves an existing file untouched.
    std::string png;
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_surface_write_to_png_stream(surface_, append, &png) != CAIRO_STATUS_SUCCESS)
        return platform::Error{"cannot encode PNG " + path.string()};
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return platform::Error{"cannot create folder " + path.parent_path().string() + ": " + error.message()};
    return platform::AtomicFile::Write(path, png);
}

void Image::ApplyGrade(const Grade& grade) {
    if (grade.Neutral()) return;
    cairo_surface_flush(surface_);
    const HueMatrix hue(grade.hue);
    const double tint[3] = {static_cast<double>((grade.tint >> 16) & 255), static_cast<double>((grade.tint >> 8) & 255),
                            static_cast<double>(grade.tint & 255)};
    std::uint8_t* pixels = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* p = pixels + y * stride;
        for (int x = 0; x < width_; ++x, p += 4) {
            const int a = p[3];
            // A fully transparent pixel has no colour to recover, and the division below would be
            // by zero.
            if (a == 0) continue;
            // Straight colour in RGB order (memory is BGRA).
            const double r = p[2] * 255.0 / a, g = p[1] * 255.0 / a, b = p[0] * 255.0 / a;
            double rgb[3] = {hue.m[0] * r + hue.m[1] * g + hue.m[2] * b, hue.m[3] * r + hue.m[4] * g + hue.m[5] * b,
                             hue.m[6] * r + hue.m[7] * g + hue.m[8] * b};
            // Grey is taken after the hue turn, and saturation scales each channel's distance from
            // it: 0 leaves pure grey, values above 1 push the channels apart.
            const double grey = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
            for (int c = 0; c < 3; ++c) {
                double v = grey + (rgb[c] - grey) * grade.saturation;
                // Tinting multiplies so that shading survives, then mixes by the amount.
                v = v + (v * tint[c] / 255.0 - v) * grade.tintAmount;
                // Brightness comes last and so scales the tinted colour. With v = 200, a tint
                // channel of 128 and an amount of 0.5, the line above gives 200 + (100.4 - 200) *
                // 0.5 = 150.2.
                rgb[c] = v * grade.brightness;
            }
            p[2] = ClampByte(rgb[0] * a / 255.0);
            p[1] = ClampByte(rgb[1] * a / 255.0);
            p[0] = ClampByte(rgb[2] * a / 255.0);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void Image::Fill(std::uint32_t rgb, double opacity) {
    cairo_t* cr = cairo_create(surface_);
    // ATOP paints only where the picture already has coverage and keeps its alpha, so outlines and
    // silhouettes follow its shape.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, opacity);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
}

// Accepts six hex digits in either case, with or without one leading "#": "#ff8000" gives
// 0xff8000. The short form "#fff" is an error.
platform::Result<std::uint32_t> ParseColour(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return platform::Error{"not a colour: " + std::string(text)};
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return platform::Error{"not a colour: " + std::string(text)};
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace tools::pack
