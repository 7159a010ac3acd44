#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tools::pack {

// Builds the pack's sounds from the sound recipes; the options are the command line after "sound".
platform::Status RunSound(const std::vector<std::string_view>& args);

}  // namespace tools::pack
