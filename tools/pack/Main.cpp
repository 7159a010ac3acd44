// bbpack: the content pipeline. Each family reads its recipes under assets/ and writes its
// part of the asset pack, skipping outputs whose recipe hash has not changed.
//   bbpack art   [options]   pictures, sprite sheets and contact sheets
//   bbpack sound [options]   music, jingles and sound effects
#include <cstdio>
#include <string_view>
#include <vector>

#include "tools/pack/Art.h"
#include "tools/pack/Sound.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 1 ? 2 : 1), argv + argc);
    const std::string_view family = argc > 1 ? argv[1] : "";
    platform::Status status = platform::Status::Ok();
    if (family == "art") {
        status = tools::pack::RunArt(args);
    } else if (family == "sound") {
        status = tools::pack::RunSound(args);
    } else {
        std::fprintf(stderr, "usage: bbpack art|sound [options]\n");
        return 2;
    }
    if (!status) {
        std::fprintf(stderr, "bbpack %s: %s\n", std::string(family).c_str(), status.error().c_str());
        return 1;
    }
    return 0;
}
