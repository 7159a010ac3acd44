#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace tools::pack {

// An RGBA picture held as a cairo image surface (premultiplied ARGB32), so that drawing,
// scaling and compositing go through cairo and only colour work touches pixels directly.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static platform::Result<Image> LoadWebp(const std::filesystem::path& path);
    // Renders SVG text into a width x height picture, the document scaled to fill it.
    static platform::Result<Image> RenderSvg(std::string_view svg, int width, int height);

    platform::Status SavePng(const std::filesystem::path& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }
    bool empty() const { return surface_ == nullptr; }

    // Colour changes on the straight (unpremultiplied) colour: hue rotation in degrees,
    // saturation and brightness factors, then a blend towards tint by tintAmount (0..1).
    struct Grade {
        double hue = 0;
        double saturation = 1;
        double brightness = 1;
        std::uint32_t tint = 0xffffff;
        double tintAmount = 0;
        bool Neutral() const { return hue == 0 && saturation == 1 && brightness == 1 && tintAmount == 0; }
    };
    void ApplyGrade(const Grade& grade);

    // Keeps the alpha and replaces every colour with one, for silhouettes and shadows.
    void Fill(std::uint32_t rgb, double opacity);

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// "#rrggbb" (or "rrggbb") as 0xrrggbb; none for anything else.
platform::Result<std::uint32_t> ParseColour(std::string_view text);

}  // namespace tools::pack
