#include "platform/device/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::device {
namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "paths" / std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base_);
    }
    void TearDown() override {
        Paths::SetDataRoot({});
        Paths::SetPicturesDir({});
        unsetenv("BRIGHTBRUSH_DATA_DIR");
    }

    std::filesystem::path base_;
};

TEST_F(PathsTest, OverrideWinsOverEnvironmentAndDirectoriesAppearOnFirstUse) {
    setenv("BRIGHTBRUSH_DATA_DIR", (base_ / "env").c_str(), 1);
    EXPECT_EQ(Paths::DataRoot(), base_ / "env");
    EXPECT_EQ(Paths::PrivateDir(), base_ / "env" / "files");

    Paths::SetDataRoot(base_ / "flag");
    EXPECT_EQ(Paths::PrivateDir(), base_ / "flag" / "files");
    EXPECT_EQ(Paths::PersistentDir(), base_ / "flag" / "persistent");
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "flag" / "files"));
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "flag" / "persistent"));

    Paths::SetDataRoot({});
    EXPECT_EQ(Paths::DataRoot(), base_ / "env");
}

TEST_F(PathsTest, DefaultsFollowTheXdgDirectories) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string keepData = savedData ? savedData : "";
    const std::string keepPictures = savedPictures ? savedPictures : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", (base_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (base_ / "pictures").c_str(), 1);

    EXPECT_EQ(Paths::PrivateDir(), base_ / "data" / "brightbrush" / "files");
    EXPECT_EQ(Paths::PicturesDir(), base_ / "pictures" / "Brightbrush");
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "pictures" / "Brightbrush"));
    Paths::SetPicturesDir(base_ / "gallery");
    EXPECT_EQ(Paths::PicturesDir(), base_ / "gallery");

    // A relative XDG value is ignored, as the base-directory rules ask.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(Paths::DataRoot(), base_ / "home" / ".local" / "share" / "brightbrush");

    if (savedData) setenv("XDG_DATA_HOME", keepData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (savedPictures) setenv("XDG_PICTURES_DIR", keepPictures.c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
}  // namespace platform::device
