#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Result.h"

namespace platform::device {

// Facts about the device and the installed app.
class DeviceInfo {
public:
    // Megabytes (2^20 bytes) available to the app on the file system that holds `path`, by
    // default the data root.
    static Result<int64_t> FreeDiskSpaceMB();
    static Result<int64_t> FreeDiskSpaceMB(const std::filesystem::path& path);
    // Makes every free-space query answer `megabytes`, whatever the path, so that a scripted run
    // can walk the low-storage paths on a roomy disk; nullopt reads the disk again.
    static void OverrideFreeDiskSpaceMB(std::optional<int64_t> megabytes);

    // The app's version, from the build ("1.0.0"), and its code, which grows with every
    // release (1.2.3 is 10203).
    static std::string VersionName();
    static int VersionCode();

    // The machine's product name where the firmware gives one, else the kernel and machine
    // ("Linux x86_64").
    static std::string DeviceModel();
};

}  // namespace platform::device
