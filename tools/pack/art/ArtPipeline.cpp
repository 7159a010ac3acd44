#include "tools/pack/Art.h"

namespace tools::pack {

platform::Status RunArt(const std::vector<std::string_view>&) {
    return platform::Error{"the picture recipes are not built yet"};
}

}  // namespace tools::pack
