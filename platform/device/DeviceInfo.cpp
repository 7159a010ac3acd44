/*
 * Answers questions about free disk space, the build's version and the machine's model. Free-space
 * queries look at a process-wide override first and ask the file system only when none is set.
 */
#include "platform/device/DeviceInfo.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/device/Paths.h"

#ifndef BB_VERSION_NAME
#error "BB_VERSION_NAME must come from the build"
#endif

namespace platform::device {
namespace {

// Text of nothing but white space gives an empty string. For "  X1 " the first kept index is 2 and
// the last 3, so 3 - 2 + 1 = 2 characters remain.
std::string Trim(std::string text) {
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Negative while the disk is read; gallery saving may ask from a worker thread.
std::atomic<int64_t> freeSpaceOverrideMB{-1};

}  // namespace

void DeviceInfo::OverrideFreeDiskSpaceMB(std::optional<int64_t> megabytes) {
    // A negative value clears the override just as nullopt does; 0 is kept and stands for a full
    // disk.
    freeSpaceOverrideMB = megabytes && *megabytes >= 0 ? *megabytes : -1;
}

Result<int64_t> DeviceInfo::FreeDiskSpaceMB() { return FreeDiskSpaceMB(Paths::DataRoot()); }

Result<int64_t> DeviceInfo::FreeDiskSpaceMB(const std::filesystem::path& path) {
    if (const int64_t overridden = freeSpaceOverrideMB; overridden >= 0) return overridden;
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return Error{"cannot read the free space of " + path.string() + ": " + std::strerror(errno)};
    // f_bavail counts blocks of f_frsize bytes: 262144 blocks of 4096 bytes are 1024 MB. The
    // division rounds down, so less than one megabyte reports 0.
    const unsigned long long bytes =
        static_cast<unsigned long long>(info.f_bavail) * static_cast<unsigned long long>(info.f_frsize);
    return static_cast<int64_t>(bytes / (1024ull * 1024ull));
}

std::string DeviceInfo::VersionName() { return BB_VERSION_NAME; }

int DeviceInfo::VersionCode() { return BB_VERSION_CODE; }

std::string DeviceInfo::DeviceModel() {
    // A missing or unreadable file only leaves the stream failed, and the kernel's name is used
    // instead.
    std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name)) {
        name = Trim(std::move(name));
        // Virtual machines and unbranded boards often leave the field as a placeholder.
        if (!name.empty() && name != "To Be Filled By O.E.M." && name != "System Product Name") return name;
    }
    utsname system{};
    if (::uname(&system) == 0) return std::string(system.sysname) + " " + system.machine;
    return "Unknown";
}

}  // namespace platform::device
