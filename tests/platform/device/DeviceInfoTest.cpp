/*
 * Checks the version numbers, the device model and the free space query with its test override.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace platform::device {
namespace {

TEST(DeviceInfo, VersionCodeGrowsWithTheVersionName) {
    int major = -1, minor = -1, patch = -1;
    ASSERT_EQ(std::sscanf(DeviceInfo::VersionName().c_str(), "%d.%d.%d", &major, &minor, &patch), 3)
        << DeviceInfo::VersionName();
    // Version 1.2.3 gives 10000 + 200 + 3 = 10203; the order holds while minor and patch stay
    // below 100.
    EXPECT_EQ(DeviceInfo::VersionCode(), major * 10000 + minor * 100 + patch);
}

TEST(DeviceInfo, FreeSpaceAndModelAreReported) {
    Result<int64_t> free = DeviceInfo::FreeDiskSpaceMB(BB_BINARY_DIR);
    ASSERT_TRUE(free.ok()) << free.error();
    EXPECT_GE(*free, 0);
    EXPECT_FALSE(DeviceInfo::FreeDiskSpaceMB("/no/such/directory").ok());
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
}

TEST(DeviceInfo, OverriddenFreeSpaceAnswersEveryPathUntilCleared) {
    DeviceInfo::OverrideFreeDiskSpaceMB(42);
    // This path fails without the override, so 42 shows that the path no longer matters.
    EXPECT_EQ(DeviceInfo::FreeDiskSpaceMB("/no/such/directory").value_or(-1), 42);
    EXPECT_EQ(DeviceInfo::FreeDiskSpaceMB().value_or(-1), 42);
    // Clearing it also keeps the value from leaking into later tests in this process.
    DeviceInfo::OverrideFreeDiskSpaceMB(std::nullopt);
    EXPECT_FALSE(DeviceInfo::FreeDiskSpaceMB("/no/such/directory").ok());
}

}  // namespace
}  // namespace platform::device
