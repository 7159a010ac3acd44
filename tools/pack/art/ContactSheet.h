#pragma once

#include <filesystem>
#include <vector>

#include "platform/base/Result.h"

namespace tools::pack {

// One PNG showing every given picture (the first frame of a sheet) in a labelled grid, so a
// person can review a whole family at a glance.
platform::Status WriteContactSheet(const std::vector<std::filesystem::path>& pictures,
                                   const std::filesystem::path& out);

}  // namespace tools::pack
