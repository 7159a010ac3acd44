/*
 * Checks where the app's data and pictures folders are looked up: an explicit setting first, then
 * the environment, then the XDG defaults. The settings are static and the environment belongs to
 * the process, so both outlive a test and have to be reset after it. Asking for a folder also
 * creates it, so some calls are made only for that effect and the disk is inspected afterwards.
 */
#include "platform/device/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace platform::device {
namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is only removed here, not created, so a test can see which folders the code
        // makes by itself.
        base_ = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "paths" /
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(base_);
    }
    void TearDown() override {
        // An empty path lifts a setting. Without these resets the next test would start with this
        // one's folders.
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

    // The variable still points to "env" here, so these answers show that the setting comes first.
    Paths::SetDataRoot(base_ / "flag");
    EXPECT_EQ(Paths::PrivateDir(), base_ / "flag" / "files");
    EXPECT_EQ(Paths::PersistentDir(), base_ / "flag" / "persistent");
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "flag" / "files"));
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "flag" / "persistent"));

    Paths::SetDataRoot({});
    // With the setting lifted the variable counts again; the root is worked out at each call and
    // not remembered.
    EXPECT_EQ(Paths::DataRoot(), base_ / "env");
}

// The desktop's reminder entries carry the data root to programs started elsewhere: a relative
// one, from the flag or the environment, is answered absolute, from the working directory.
TEST_F(PathsTest, ARelativeDataRootIsAnsweredAbsolute) {
    // SetUp leaves the folder missing, and a missing folder cannot become the working directory.
    std::filesystem::create_directories(base_);
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(base_);
    setenv("BRIGHTBRUSH_DATA_DIR", "from-env", 1);
    const std::filesystem::path fromEnvironment = Paths::DataRoot();
    Paths::SetDataRoot("runs/W");
    const std::filesystem::path fromFlag = Paths::DataRoot();
    // Both answers were taken while `base_` was the working directory. It is put back before the
    // checks, so a failure does not leave later tests in another folder.
    std::filesystem::current_path(started);
    EXPECT_EQ(fromEnvironment, base_ / "from-env");
    EXPECT_EQ(fromFlag, base_ / "runs" / "W");
    // The root is created with its missing parent, without a call for one of its subfolders.
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "runs" / "W"));
}

TEST_F(PathsTest, DataFoldersAreTheOwnersAloneAndTheGalleryStaysShared) {
    using std::filesystem::perms;
    // Compares only the read, write and execute bits of owner, group and others.
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & perms::all;
    };
    // An older version left the root open; asking for it closes it again.
    std::filesystem::create_directories(base_ / "old");
    // Sets 0755 outright, because the mode create_directories gives depends on the umask.
    std::filesystem::permissions(base_ / "old", perms::owner_all | perms::group_read | perms::group_exec |
                                                    perms::others_read | perms::others_exec);
    Paths::SetDataRoot(base_ / "old");
    // Called for its effect: the existing root is narrowed to 0700 and the new subfolder starts
    // that way.
    Paths::PrivateDir();
    EXPECT_EQ(mode(base_ / "old"), perms::owner_all);
    EXPECT_EQ(mode(base_ / "old" / "files"), perms::owner_all);

    // Folders made on the way to a fresh root are private too; the base they hang from is not touched.
    Paths::SetDataRoot(base_ / "fresh" / "share" / "brightbrush");
    Paths::PersistentDir();
    for (const auto& dir : {base_ / "fresh", base_ / "fresh" / "share", base_ / "fresh" / "share" / "brightbrush",
                            base_ / "fresh" / "share" / "brightbrush" / "persistent"})
        EXPECT_EQ(mode(dir), perms::owner_all) << dir;
    // `base_` existed before the root was asked for, so its mode stays as it was.
    EXPECT_NE(mode(base_), perms::owner_all);

    Paths::SetPicturesDir(base_ / "gallery");
    Paths::PicturesDir();
    // Photos are meant for other programs too, so the pictures folder is not closed to the owner.
    EXPECT_NE(mode(base_ / "gallery"), perms::owner_all);
}

TEST_F(PathsTest, DefaultsFollowTheXdgDirectories) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const char* savedPictures = std::getenv("XDG_PICTURES_DIR");
    // The text is copied because the pointers from getenv may go stale after setenv; from here on
    // they only tell whether a variable was set.
    const std::string keepData = savedData ? savedData : "";
    const std::string keepPictures = savedPictures ? savedPictures : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keepConfig = savedConfig ? savedConfig : "";
    // Without this variable the configuration is looked up in $HOME/.config, which lies in the
    // test folder from the next line on, so the user-dirs file of whoever runs the test has no
    // influence.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (base_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    setenv("XDG_PICTURES_DIR", (base_ / "pictures").c_str(), 1);

    EXPECT_EQ(Paths::PrivateDir(), base_ / "data" / "brightbrush" / "files");
    EXPECT_EQ(Paths::PicturesDir(), base_ / "pictures" / "Brightbrush");
    EXPECT_TRUE(std::filesystem::is_directory(base_ / "pictures" / "Brightbrush"));
    // An explicit pictures folder is used as given, without the app's own subfolder.
    Paths::SetPicturesDir(base_ / "gallery");
    EXPECT_EQ(Paths::PicturesDir(), base_ / "gallery");

    // A relative XDG value is ignored, as the base-directory rules ask.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(Paths::DataRoot(), base_ / "home" / ".local" / "share" / "brightbrush");

    // The desktop's user-dirs file comes first (a German desktop keeps its photos in ~/Bilder),
    // then XDG_PICTURES_DIR; a line the file cannot mean is passed over.
    Paths::SetPicturesDir({});
    const std::filesystem::path config = base_ / "home" / ".config";
    std::filesystem::create_directories(config);
    struct Case {
        std::string line;
        std::filesystem::path pictures;
    };
    // `pictures` is the folder before "Brightbrush" is appended. A value counts only in quotes and
    // when it is absolute or starts with $HOME; the rows that expect "pictures" fall back to
    // XDG_PICTURES_DIR, set above.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", base_ / "home" / "Bilder"},
        {"  XDG_PICTURES_DIR=\"" + (base_ / "absolute").string() + "\"  ", base_ / "absolute"},
        {"XDG_PICTURES_DIR=\"$HOME\"", base_ / "home"},
        {"XDG_PICTURES_DIR=$HOME/unquoted", base_ / "pictures"},
        {"XDG_PICTURES_DIR=\"relative\"", base_ / "pictures"},
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"", base_ / "pictures"},
        // The file is sourced by the shell, so the last line wins, as with xdg-user-dir.
        {"XDG_PICTURES_DIR=\"$HOME/First\"\nXDG_PICTURES_DIR=\"$HOME/Last\"", base_ / "home" / "Last"},
        {"XDG_PICTURES_DIR=\"$HOME/First\"\n# XDG_PICTURES_DIR=\"$HOME/Commented\"", base_ / "home" / "First"},
    };
    for (const Case& c : cases) {
        // Opening the stream empties the file, so each case stands alone. The desktop line in
        // front checks that other keys are skipped.
        std::ofstream(config / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n" << c.line << "\n";
        EXPECT_EQ(Paths::PicturesDir(), c.pictures / "Brightbrush") << c.line;
    }

    if (savedData) setenv("XDG_DATA_HOME", keepData.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    if (savedPictures) setenv("XDG_PICTURES_DIR", keepPictures.c_str(), 1);
    else unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", keepHome.c_str(), 1);
    // No else is needed: the variable was already removed above.
    if (savedConfig) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1);
}

}  // namespace
}  // namespace platform::device
