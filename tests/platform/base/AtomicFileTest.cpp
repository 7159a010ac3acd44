/*
 * Exercises whole-file writes, reads, removal and setting aside against real directories under the
 * build tree. The tests look at the directory as well as the file, since a stray temporary would
 * show up as an extra entry. Failures come from a missing parent directory or from a step hook,
 * which is shared by the whole class and has to be cleared after use.
 */
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace platform {
namespace {

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaries) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "atomic-file";
    // Entries are counted below, so whatever an earlier run left must go first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "schedule.json";

    // The first text is the longer one, so writing over it in place would leave its tail behind
    // "second".
    ASSERT_TRUE(AtomicFile::Write(file, "first, and longer").ok());
    ASSERT_TRUE(AtomicFile::Write(file, "second").ok());
    EXPECT_EQ(AtomicFile::Read(file).value_or(""), "second");
    // A written file must grant nothing to the group or to others, whichever of their bits is
    // looked at.
    const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
    EXPECT_EQ(std::filesystem::status(file).permissions() & others, std::filesystem::perms::none);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    // Write does not create missing parent directories.
    EXPECT_FALSE(AtomicFile::Write(dir / "missing" / "file", "x").ok());
    EXPECT_FALSE(AtomicFile::Read(dir / "missing" / "file").ok());

    ASSERT_TRUE(AtomicFile::SetAside(file).ok());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(AtomicFile::Read(dir / "schedule.json.damaged").value_or(""), "second");
}

TEST(AtomicFile, SetAsideKeepsTheNewestCopies) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "atomic-file-aside";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "savedata.txt";
    // The newest copy takes the plain name and older ones move up a number. After three rounds
    // .damaged, .2 and .3 hold copies 3, 2 and 1; the fourth round moves 3 and 2 up and drops copy
    // 1.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(AtomicFile::Write(file, "copy " + std::to_string(i)).ok());
        ASSERT_TRUE(AtomicFile::SetAside(file, 3).ok());
    }
    EXPECT_EQ(AtomicFile::Read(dir / "savedata.txt.damaged").value_or(""), "copy 4");
    EXPECT_EQ(AtomicFile::Read(dir / "savedata.txt.damaged.2").value_or(""), "copy 3");
    EXPECT_EQ(AtomicFile::Read(dir / "savedata.txt.damaged.3").value_or(""), "copy 2");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 3);
    // The last round moved the file itself away, so its name is free and there is no source left.
    EXPECT_FALSE(AtomicFile::SetAside(file, 3).ok()) << "nothing to set aside";
}

// A failing disk, as the hook plays it: a refused write or rename leaves the old file whole.
TEST(AtomicFile, AFailedStepLeavesTheOldFile) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "atomic-file-hook";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "savedata.txt";
    ASSERT_TRUE(AtomicFile::Write(file, "old").ok());
    for (AtomicFile::Step failing : {AtomicFile::Step::Write, AtomicFile::Step::Rename, AtomicFile::Step::Remove}) {
        // An error returned by the hook stands in for the failure of that step, and the other
        // steps go ahead.
        AtomicFile::SetStepHook([failing](AtomicFile::Step step, const std::filesystem::path&) {
            return step == failing ? Status(Error{"injected"}) : Status::Ok();
        });
        if (failing == AtomicFile::Step::Remove) EXPECT_FALSE(AtomicFile::Remove(file).ok());
        else EXPECT_FALSE(AtomicFile::Write(file, "new").ok());
        // Cleared before the checks, so that the next round and later tests do not inherit the
        // failure.
        AtomicFile::SetStepHook({});
        EXPECT_EQ(AtomicFile::Read(file).value_or(""), "old");
        // One entry means that the failed write also took its temporary away.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    }
    EXPECT_TRUE(AtomicFile::Remove(file).ok());
    EXPECT_TRUE(AtomicFile::Remove(file).ok()) << "a missing file is no error";
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AtomicFile, TemporariesLeftByACrashGoAtTheNextWrite) {
    const std::filesystem::path dir = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "atomic-file-leftovers";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "savedata.txt";
    const auto plant = [&](const std::string& name) {
        std::ofstream(dir / name) << "old save text";
        return dir / name;
    };
    const auto crashed = plant("savedata.txt.tmp-1-0");
    // Carries this process's own id: a leftover is recognised even when the id in its name belongs
    // to a running process, as happens when ids are reused.
    const auto crashedToo = plant("savedata.txt.tmp-" + std::to_string(getpid()) + "-99999");
    const auto other = plant("savedata_backup.txt.tmp-1-0");
    // Shares the prefix but does not end in two numbers, so it is not taken for a temporary and
    // must survive.
    const auto unrelated = plant("savedata.txt.tmp-notes");

    ASSERT_TRUE(AtomicFile::Write(file, "new").ok());
    EXPECT_FALSE(std::filesystem::exists(crashed));
    EXPECT_FALSE(std::filesystem::exists(crashedToo));
    EXPECT_TRUE(std::filesystem::exists(other)) << "another file's temporaries are its own";
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    EXPECT_EQ(AtomicFile::Read(file).value_or(""), "new");

    // Clears the temporaries of the named file without writing it; that file does not even exist
    // here.
    AtomicFile::RemoveLeftovers(dir / "savedata_backup.txt");
    EXPECT_FALSE(std::filesystem::exists(other));
}

}  // namespace
}  // namespace platform
