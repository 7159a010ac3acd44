#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Result.h"
#include "platform/render/Texture.h"

namespace platform::render {

// PNG encoding of RGBA pixels (rows top-down) through SDL2_image.
class PngWriter {
public:
    // The PNG file's bytes. With `opaque` every alpha byte is written as 255 (screen captures
    // and photos).
    static Result<std::vector<uint8_t>> Encode(const PixelBuffer& image, bool opaque = false);
    // Encodes and replaces the file atomically, so a reader never sees half a picture and a
    // failed write leaves any old file as it was.
    static Status Save(const PixelBuffer& image, const std::filesystem::path& path, bool opaque = false);
};

}  // namespace platform::render
