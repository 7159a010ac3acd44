/*
 * Checks how photos are written into a gallery folder: their names, the notice to the scanner, the
 * file mode and the refusals. The saves go to a folder under the build tree that is emptied first,
 * so names and file count can be compared exactly. The rescan hook belongs to the class and not to
 * an object, so it is set before the first save and cleared at the end.
 */
#include "platform/device/Gallery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/AtomicFile.h"

namespace platform::device {
namespace {

TEST(Gallery, SavesUnderFreshNamesAndTellsTheScanner) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "gallery";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> scanned;
    Gallery::SetRescanHook([&](const std::filesystem::path& path) { scanned.push_back(path); });

    const std::vector<uint8_t> first{1, 2, 3}, second{4, 5};
    Result<std::filesystem::path> a = Gallery::SavePng(first, "20240521_073015", dir);
    Result<std::filesystem::path> b = Gallery::SavePng(second, "20240521_073015", dir);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(*a, dir / "20240521_073015.png");
    EXPECT_EQ(*b, dir / "20240521_073015_1.png") << "the same second does not overwrite the first photo";
    EXPECT_EQ(AtomicFile::Read(*a).value_or(""), std::string("\x01\x02\x03"));
    EXPECT_EQ(scanned, (std::vector<std::filesystem::path>{*a, *b}));
    // Two saves leave exactly two entries, so no temporary file stays behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);

    // A photo is the user's to keep: the desktop's viewer and a backup run as another user read
    // it (the umask decides, 0644 by default), while the app's own files stay its owner's.
    const mode_t previousMask = ::umask(022);
    Result<std::filesystem::path> shared = Gallery::SavePng(first, "shared", dir);
    ::umask(previousMask);
    // The umask belongs to the whole process and is put back before this check, because a failed
    // ASSERT returns at once.
    ASSERT_TRUE(shared.ok());
    using std::filesystem::perms;
    // A mode of 0666 under the mask 022 gives 0644: the owner may write, everyone may read.
    EXPECT_EQ(std::filesystem::status(*shared).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);

    // A name must be one plain path component; these would be empty, climb out of the folder or
    // reach into another.
    for (const char* name : {"", "..", "../escape", "a/b"})
        EXPECT_FALSE(Gallery::SavePng(first, name, dir).ok()) << name;
    // A missing target folder is an error; saving does not create it.
    EXPECT_FALSE(Gallery::SavePng(first, "x", dir / "missing").ok());
    // The hook refers to the local `scanned`, so it must not outlive this test.
    Gallery::SetRescanHook(nullptr);
}

}  // namespace
}  // namespace platform::device
