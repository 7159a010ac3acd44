#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace platform {

// Whole-file reads and replacements. A write goes to a temporary file beside the target, is
// flushed to the disk and then renamed over the target, so a crash or a full disk leaves either
// the old file or the new one, never a torn mix. New files are readable by their owner only.
class AtomicFile {
public:
    static Status Write(const std::filesystem::path& path, std::string_view content);
    static Result<std::string> Read(const std::filesystem::path& path);
    // Moves a file that could not be understood to "<name>.damaged", replacing an older one, so
    // that writing fresh content does not destroy what was there.
    static Status SetAside(const std::filesystem::path& path);
};

}  // namespace platform
