/*
 * Checks that both version texts come from DeviceInfo, with the numeric version code compared in
 * its decimal text form.
 */
#include "core/services/BuildVersionManager.h"

#include <gtest/gtest.h>

#include "platform/device/DeviceInfo.h"

namespace {

TEST(BuildVersionManager, VersionTextsComeFromTheBuild) {
    EXPECT_EQ(core::BuildVersionManager::GetVersion(), platform::device::DeviceInfo::VersionName());
    EXPECT_EQ(core::BuildVersionManager::GetBuildVersion(),
              std::to_string(platform::device::DeviceInfo::VersionCode()));
}

}  // namespace
