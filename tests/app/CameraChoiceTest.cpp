/*
 * Checks how CameraChoice::Apply turns a source string into the camera list of a CameraRegistry. A
 * folder of pictures replaces whatever was listed, a source that cannot be read returns an error
 * and leaves the list alone, and `auto` looks for devices in a directory that the tests supply.
 * The tests fill temporary folders, apply a source and read Devices() back; the last one also
 * calls Refresh() to see whether the list is made anew.
 */
#include "app/CameraChoice.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <fstream>

#include "platform/camera/CameraRegistry.h"
#include "platform/camera/PhoneSensorLayout.h"
#include "tests/core/TempDir.h"

namespace app {
namespace {

using platform::camera::CameraRegistry;
using platform::camera::Resolution;

TEST(CameraChoice, AnImageFolderBecomesTheOnlyCameraLaidOutAsAPhoneSensor) {
    TempDir folder;
    ASSERT_TRUE(cv::imwrite((folder.Path() / "0001.png").string(), cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(90))));
    CameraRegistry registry;
    // Listed first, so that a list of one afterwards proves the older camera was replaced and not
    // joined.
    ASSERT_TRUE(registry.AddImageSequence("older", folder.Path(), 30));

    platform::Status chosen = CameraChoice::Apply(folder.Path().string(), registry, true);
    ASSERT_TRUE(chosen.ok()) << chosen.error();
    ASSERT_EQ(registry.Devices().size(), 1u);
    EXPECT_EQ(registry.Devices()[0].path, folder.Path().string());
    EXPECT_TRUE(registry.Devices()[0].isFrontFacing);
    EXPECT_EQ(registry.Devices()[0].availableResolutions,
              (std::vector<Resolution>{platform::camera::PhoneSensorLayout::SensorResolution}));
    EXPECT_TRUE(registry.CreateTexture(registry.Devices()[0].name).ok());
}

TEST(CameraChoice, AnUnreadableSourceIsAnErrorAndKeepsTheCamerasListedBefore) {
    TempDir folder;
    const auto notVideo = folder.Path() / "notes.txt";
    std::ofstream(notVideo) << "not a video";
    ASSERT_TRUE(cv::imwrite((folder.Path() / "0001.png").string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(0))));
    CameraRegistry registry;
    ASSERT_TRUE(CameraChoice::Apply(folder.Path().string(), registry, false).ok());

    // The folder applied above must stay listed through all of these failures, so Apply may not
    // clear the list before it knows the new source works. The text file exists, so being there is
    // not enough for a source to be accepted.
    for (const std::string& source :
         {std::string(""), (folder.Path() / "missing.mp4").string(), notVideo.string(), std::string("/dev/null")}) {
        platform::Status chosen = CameraChoice::Apply(source, registry, false);
        EXPECT_FALSE(chosen.ok()) << source;
        ASSERT_EQ(registry.Devices().size(), 1u) << source;
        EXPECT_EQ(registry.Devices()[0].path, folder.Path().string());
    }
}

TEST(CameraChoice, AutoWithoutCaptureDevicesListsNothing) {
    TempDir devices, frames;
    ASSERT_TRUE(cv::imwrite((frames.Path() / "0001.png").string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(0))));
    CameraRegistry registry;
    ASSERT_TRUE(registry.AddImageSequence("older", frames.Path(), 30));
    // An empty directory takes the place of the machine's devices, so the result does not depend
    // on the cameras of the machine running the test.
    EXPECT_TRUE(CameraChoice::Apply("auto", registry, false, devices.Path()).ok());
    // Finding no device counts as success, and the older camera is dropped all the same.
    EXPECT_TRUE(registry.Devices().empty());
}

// `auto` looks for the machine's cameras again at every camera start; a chosen recording stays
// what it is, and replaces the looking.
TEST(CameraChoice, AutoListsTheCamerasAgainAtEveryStartAndARecordingDoesNot) {
    TempDir devices, frames;
    ASSERT_TRUE(cv::imwrite((frames.Path() / "0001.png").string(), cv::Mat(8, 8, CV_8UC3, cv::Scalar::all(0))));
    CameraRegistry registry;
    ASSERT_TRUE(CameraChoice::Apply("auto", registry, false, devices.Path()).ok());
    EXPECT_TRUE(registry.ListsAgain());
    // A device the app listed before it was unplugged is gone at the next start.
    ASSERT_TRUE(registry.AddImageSequence("unplugged", frames.Path(), 30));
    registry.Refresh();
    EXPECT_TRUE(registry.Devices().empty());

    ASSERT_TRUE(CameraChoice::Apply(frames.Path().string(), registry, false).ok());
    EXPECT_FALSE(registry.ListsAgain());
    // The same call that emptied the list above must leave a chosen recording in place.
    registry.Refresh();
    ASSERT_EQ(registry.Devices().size(), 1u);
    EXPECT_EQ(registry.Devices()[0].path, frames.Path().string());
}

}  // namespace
}  // namespace app
