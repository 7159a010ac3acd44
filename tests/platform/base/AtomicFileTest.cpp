#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaries) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "atomic-file";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "schedule.json";

    ASSERT_TRUE(AtomicFile::Write(file, "first, and longer").ok());
    ASSERT_TRUE(AtomicFile::Write(file, "second").ok());
    EXPECT_EQ(AtomicFile::Read(file).value_or(""), "second");
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    EXPECT_EQ(std::filesystem::status(file).permissions() & others, std::filesystem::perms::none);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    EXPECT_FALSE(AtomicFile::Write(dir / "missing" / "file", "x").ok());
    EXPECT_FALSE(AtomicFile::Read(dir / "missing" / "file").ok());

    ASSERT_TRUE(AtomicFile::SetAside(file).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(AtomicFile::Read(dir / "schedule.json.damaged").value_or(""), "second");
}

}  // namespace
}  // namespace platform
