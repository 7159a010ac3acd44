#pragma once

#include <filesystem>

#include "platform/base/Result.h"
#include "platform/render/Texture.h"

namespace platform::render {

// Writes RGBA pixels (rows top-down) as PNG through SDL2_image. The file is replaced atomically:
// the picture goes to a temporary file beside the target, is flushed to disk and then renamed, so
// a reader never sees half a picture and a failed write leaves any old file as it was.
class PngWriter {
public:
    // With `opaque` every alpha byte is written as 255 (screen captures and photos).
    static Status Save(const PixelBuffer& image, const std::filesystem::path& path, bool opaque = false);
};

}  // namespace platform::render
