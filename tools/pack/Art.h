#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tools::pack {

// Builds the pack's pictures from the art recipes; the options are the command line after "art".
platform::Status RunArt(const std::vector<std::string_view>& args);

}  // namespace tools::pack
