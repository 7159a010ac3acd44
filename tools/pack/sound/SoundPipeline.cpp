#include "tools/pack/Sound.h"

namespace tools::pack {

platform::Status RunSound(const std::vector<std::string_view>&) {
    return platform::Error{"the sound recipes are not built yet"};
}

}  // namespace tools::pack
