/*
 * Drives a registry of named camera devices against a temporary folder holding one 640 x 480 PNG.
 * The same folder is registered twice, once plain and once with the emulated phone sensor. Bad
 * registrations are then shown to leave the device list unchanged, and textures are looked up and
 * created by device name.
 */
#include "platform/camera/CameraRegistry.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/camera/PushedFrameSource.h"

using platform::camera::CameraDevice;
using platform::camera::CameraRegistry;
using platform::camera::PushedFrameSource;
using platform::camera::Resolution;
using platform::camera::SourceOptions;
namespace fs = std::filesystem;

TEST(CameraRegistry, ListsRecordingsAsFrontCamerasAndMakesTexturesByName) {
    const fs::path folder = fs::temp_directory_path() / ("bb_registry_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_TRUE(cv::imwrite((folder / "0001.png").string(), cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(9))));

    CameraRegistry registry;
    // The folder holds only a PNG, so the scan for device nodes adds nothing.
    EXPECT_EQ(registry.AddV4L2Devices(folder), 0);
    ASSERT_TRUE(registry.AddImageSequence("desk", folder, 30));
    SourceOptions phone;
    phone.emulatePhoneSensor = true;
    ASSERT_TRUE(registry.AddImageSequence("phone", folder, 30, phone));
    ASSERT_EQ(registry.Devices().size(), 2u);
    const CameraDevice& desk = registry.Devices()[0];
    EXPECT_TRUE(desk.isFrontFacing);
    EXPECT_EQ(desk.availableResolutions, (std::vector<Resolution>{{640, 480}}));
    // The emulated sensor delivers 352 x 288 from the 640 x 480 file, and the device lists the
    // delivered size.
    EXPECT_EQ(registry.Devices()[1].availableResolutions, (std::vector<Resolution>{{352, 288}}));

    EXPECT_FALSE(registry.AddImageSequence("desk", folder, 30));  // names are unique
    EXPECT_FALSE(registry.AddImageSequence("none", folder / "missing", 30));
    EXPECT_FALSE(registry.AddVideoFile("clip", folder / "missing.avi"));
    EXPECT_FALSE(registry.Add(CameraDevice{}, [] { return std::make_unique<PushedFrameSource>(); }));  // no name
    EXPECT_EQ(registry.Devices().size(), 2u);

    // Creating a texture does not start it: the requested size and rate can be read back while
    // IsPlaying is still false.
    auto texture = registry.CreateTexture("phone", {352, 288, 30});
    ASSERT_TRUE(texture);
    EXPECT_EQ((*texture)->deviceName(), "phone");
    EXPECT_EQ((*texture)->requestedWidth(), 352);
    EXPECT_EQ((*texture)->requestedFPS(), 30);
    EXPECT_FALSE((*texture)->IsPlaying());
    auto unknown = registry.CreateTexture("nobody");
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().find("nobody"), std::string::npos);
    fs::remove_all(folder);
}
