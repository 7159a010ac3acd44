#pragma once

#include <string>

namespace core {

// The app's version name ("1.0.0") and version code ("10000"). A failing query is logged and
// answers "0".
class BuildVersionManager {
public:
    static std::string GetVersion();
    static std::string GetBuildVersion();
};

}  // namespace core
