#include "platform/camera/V4L2DeviceList.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::camera::V4L2DeviceList;
namespace fs = std::filesystem;

TEST(V4L2DeviceList, ListsNothingWithoutCaptureDevices) {
    const fs::path folder = fs::temp_directory_path() / ("bb_v4l2_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    EXPECT_TRUE(V4L2DeviceList::List(folder).empty());

    // Names that look like camera nodes but are not devices, and a device that is no camera.
    std::ofstream(folder / "video0") << "plain file";
    fs::create_directories(folder / "video1");
    fs::create_symlink("/dev/null", folder / "video2");
    EXPECT_TRUE(V4L2DeviceList::List(folder).empty());

    EXPECT_TRUE(V4L2DeviceList::List(folder / "missing").empty());
    fs::remove_all(folder);
}
