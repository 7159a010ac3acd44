/*
 * Answers the version name and version code as text, each query run inside a guard with "0" as the
 * fallback.
 */
#include "core/services/BuildVersionManager.h"

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"

namespace core {

std::string BuildVersionManager::GetVersion() {
    std::string version;
    platform::RunGuarded("BuildVersionManager.GetVersion",
                         [&] { version = platform::device::DeviceInfo::VersionName(); });
    // Catches both a query that failed inside the guard, leaving the text untouched, and one that
    // returned an empty name.
    if (version.empty()) {
        platform::Log::Error("BuildVersionManager: no version name");
        return "0";
    }
    return version;
}

std::string BuildVersionManager::GetBuildVersion() {
    std::string code = "0";
    platform::RunGuarded("BuildVersionManager.GetBuildVersion",
                         [&] { code = std::to_string(platform::device::DeviceInfo::VersionCode()); });
    return code;
}

}  // namespace core
