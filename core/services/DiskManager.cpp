/*
 * Reports free storage in whole megabytes, starting from 0 so that a failed query reads as a full
 * disk.
 */
#include "core/services/DiskManager.h"

#include <algorithm>
#include <limits>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/device/DeviceInfo.h"

namespace core {

int DiskManager::GetFreeDiskSpaceMB() {
    int64_t megabytes = 0;
    platform::RunGuarded("DiskManager.GetFreeDiskSpaceMB", [&] {
        platform::Result<int64_t> free = platform::device::DeviceInfo::FreeDiskSpaceMB();
        if (free) megabytes = free.value();
        else platform::Log::Error("DiskManager: free space unknown: " + free.error());
    });
    // Clamping in 64 bits before the cast keeps a huge size from wrapping and turns a negative one
    // into 0.
    return static_cast<int>(std::clamp<int64_t>(megabytes, 0, std::numeric_limits<int>::max()));
}

}  // namespace core
