#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "platform/base/Result.h"

namespace platform::device {

// The photo gallery: PNG files in Paths::PicturesDir(). A photo never replaces another: when the
// name is taken (two saves within one second), "_1", "_2", ... is added before ".png". Main thread
// only.
class Gallery {
public:
    using RescanHook = std::function<void(const std::filesystem::path&)>;

    // Writes the encoded PNG as `<name>.png` in `dir` (by default the pictures folder), then tells
    // the rescan hook; the path written. The name must be a plain file name.
    static Result<std::filesystem::path> SavePng(std::span<const uint8_t> png, std::string_view name);
    static Result<std::filesystem::path> SavePng(std::span<const uint8_t> png, std::string_view name,
                                                 const std::filesystem::path& dir);
    // Called with each new file, as a phone's media scanner would be (none on a desktop).
    static void SetRescanHook(RescanHook hook);
};

}  // namespace platform::device
