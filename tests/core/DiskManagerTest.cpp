/*
 * Pins the free space at 250 MB through the device override, then clears the override and expects
 * any reading that is not negative.
 */
#include "core/services/DiskManager.h"

#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"

namespace {

TEST(DiskManager, FreeSpaceInMegabytes) {
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(250);
    EXPECT_EQ(core::DiskManager::Instance().GetFreeDiskSpaceMB(), 250);
    platform::device::DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt);
    EXPECT_GE(core::DiskManager::Instance().GetFreeDiskSpaceMB(), 0);
}

}  // namespace
