/*
 * Drives a store of named text values that lives in memory and reaches the disk on a save. The map
 * becomes a JSON object with a list of keys and a list of values, which is encrypted, written as
 * Base64 and framed by a byte order mark and a line feed; loading goes the opposite way. Most
 * tests write with one store object and read with a second one, which can know just what is on
 * disk. Recovery has an order: a failed load, then setting the damaged file aside, then restoring
 * the backup, then loading again.
 */
#include "core/save/SaveData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "core/data/GlobalData.h"
#include "core/data/PlayerData.h"
#include "core/save/Crypt.h"
#include "core/save/RecordJson.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LogCapture.h"

namespace core {
namespace {

namespace fs = std::filesystem;

// A store file made outside this code base: the plain text
//   {"keys":["global","player_0"],"values":["{\"version\":1,\"languageId\":3,\"bgm\":2}",
//    "{\"version\":4,\"index\":0,\"critterId\":16,\"futureField\":[1,2]}"]}
// zero-padded and encrypted with the openssl command line, Base64, BOM and line feed added.
constexpr std::string_view ForeignBase64 =
    "pmrzJWLd7XFKZLGH+Vwp16z940uJGef7IEZpLeorbEoyaAtdMDhcMEVoHCdRcSPsgaJS1lgyUFfmVnxZS7B96Ic+050+wBPCb8XdcHx4QgUs7P3Ma99TQWky"
    "0OTpO/lEFB52mCED9fu/xZleEIVXu5riRexbdvDjSJqJTOz/BmSgMEIRoAh8olzyuKpw+0AL6SwCZb9nehdsu5yVd1wQgQ==";

// A file that cannot be opened reads as an empty string, so a test that must tell a missing file
// from an empty one has to ask whether it exists.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the directory first because a test may plant a file before any store has saved there.
// The stream closes within the statement, so a store can read the bytes at once.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file text for a plain JSON text, built the way any implementation of the format must.
std::string FileFor(std::string_view plainJson) { return "\xEF\xBB\xBF" + Crypt::Encrypt(plainJson).value() + "\n"; }

// Gives each test its own temporary root with two directories below it, the one saves go to and an
// older one that is read as a fallback. Neither directory is created here, so a test starts like a
// device that has never saved. Each call of Store makes a new object over the same paths, which
// stands for the next start of the app.
class SaveDataTest : public ::testing::Test {
protected:
    fs::path Primary() const { return dir.Path() / "files"; }
    fs::path Legacy() const { return dir.Path() / "persistent"; }
    SaveData Store(std::string name = "savedata") const { return SaveData(std::move(name), Primary(), Legacy()); }
    fs::path MainPath() const { return Primary() / "savedata.txt"; }
    fs::path BackUpPath() const { return Primary() / "savedata_backup.txt"; }

    TempDir dir;
};

TEST_F(SaveDataTest, FreshDeviceLoadsEmptyAndGivesDefaults) {
    SaveData store = Store();
    // With neither a main file nor a backup, an empty load counts as success, while IsValid below
    // still says no because there is no file to accept.
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(store.Dictionary().empty());
    EXPECT_FALSE(store.IsValid());
    EXPECT_EQ(store.GetEncryptedData(), "");
    EXPECT_FALSE(store.Restore());
    // Crash spoils an existing main file but does not create one, so a fresh device stays fresh.
    store.Crash();
    EXPECT_FALSE(fs::exists(MainPath()));
    GlobalData fallback;
    // Differs from the record's own default of 5, so the result shows that the caller's fallback
    // is returned and not a newly made record.
    fallback.bgm = 1;
    EXPECT_EQ(store.GetClass("global", fallback).bgm, 1);
}

TEST_F(SaveDataTest, FileIsBomOneBase64LineAndLineFeedOfTheCompactOuterObject) {
    SaveData store = Store();
    store.SetValue("global", R"({"version":1})");
    store.SetValue("player_0", R"({"index":0,"id":"a\"b"})");
    ASSERT_TRUE(store.Save());
    const std::string bytes = ReadBytes(MainPath());
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.back(), '\n');
    // Four bytes are not Base64: three of the byte order mark and the closing line feed.
    const std::string base64 = bytes.substr(3, bytes.size() - 4);
    EXPECT_EQ(base64.find_first_of("\r\n "), std::string::npos);
    std::string plain = Crypt::Decrypt(base64).value();
    // Decrypting leaves the zero bytes that filled the last 16-byte block, so the length is still
    // a multiple of 16 and they must be stripped before comparing.
    ASSERT_EQ(plain.size() % 16, 0u);
    while (!plain.empty() && plain.back() == '\0') plain.pop_back();
    // Each value is itself JSON text stored as a string, so its quotes are escaped once more: the
    // \" inside the id becomes \\\" in the outer object.
    EXPECT_EQ(plain,
              R"({"keys":["global","player_0"],"values":["{\"version\":1}","{\"index\":0,\"id\":\"a\\\"b\"}"]})");
    EXPECT_EQ(std::distance(fs::directory_iterator(Primary()), fs::directory_iterator()), 1) << "no temporary is left";
}

TEST_F(SaveDataTest, SavedBytesMatchTheOpenSslCommandLine) {
    // The outer object {"keys":["a"],"values":["0123"]} is 32 bytes; its cipher text made with
    // openssl enc -aes-128-cbc -nopad and the default key and IV, as Base64.
    SaveData store = Store();
    // The value is four characters long so that the outer object fills exactly two 16-byte blocks
    // and no padding takes part. Any change to the key, the IV or the compact layout alters these
    // bytes and would leave existing saves unreadable.
    store.SetValue("a", "0123");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadBytes(MainPath()),
              "\xEF\xBB\xBF"
              "wd+1ubQFQVthSREk3T7PvXtwMLoJT3hsVkM1G9qgdXk=\n");
}

TEST_F(SaveDataTest, LoadsAFileWrittenElsewhere) {
    WriteBytes(MainPath(), "\xEF\xBB\xBF" + std::string(ForeignBase64) + "\n");
    SaveData store = Store();
    ASSERT_TRUE(store.Load());
    ASSERT_EQ(store.Dictionary().size(), 2u);
    EXPECT_EQ(store.GetClass("global", GlobalData{}).languageId, 3);
    EXPECT_EQ(store.GetClass("global", GlobalData{}).bgm, 2);
    // The file has no such member, so the default 5 stays; the unknown member in the player's
    // record is skipped in the same tolerant way.
    EXPECT_EQ(store.GetClass("global", GlobalData{}).se, 5);
    EXPECT_EQ(store.GetClass("player_0", PlayerData{}).critterId, 16);
}

TEST_F(SaveDataTest, CrashedFileFailsUntilTheBackupIsRestored) {
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.BackUp());
    // Overwrites the main file alone. The backup made one line earlier stays good, and the rest of
    // the test depends on that.
    store.Crash();
    EXPECT_EQ(ReadBytes(MainPath()),
              "\xEF\xBB\xBF"
              "Crash!");
    SaveData reread = Store();
    // Load reports the damage and does not turn to the backup by itself; the caller has to ask for
    // Restore.
    EXPECT_FALSE(reread.Load());
    EXPECT_FALSE(reread.IsValid());
    // With true the question is put to the backup instead of the main file.
    EXPECT_TRUE(reread.IsValid(true));
    EXPECT_TRUE(reread.Restore());
    EXPECT_TRUE(reread.Load());
    EXPECT_TRUE(reread.HasKey("global"));
}

// Before damaged data is started afresh, the files that do not load are moved aside, a few
// copies deep, and good ones stay where they are.
TEST_F(SaveDataTest, DamagedFilesAreSetAsideAFewCopiesDeep) {
    platform::LogCapture quiet;
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.BackUp());
    // Both files load, so there is nothing to move, and that counts as success.
    EXPECT_TRUE(store.SetAsideDamaged());
    EXPECT_TRUE(fs::exists(MainPath()));
    EXPECT_TRUE(fs::exists(BackUpPath()));
    // Runs once more than there are copies, so that the oldest copy has to give way.
    for (int damage = 1; damage <= SaveData::DamagedCopies + 1; ++damage) {
        WriteBytes(MainPath(), "damage " + std::to_string(damage));
        EXPECT_TRUE(store.SetAsideDamaged());
        EXPECT_FALSE(fs::exists(MainPath()));
    }
    EXPECT_TRUE(fs::exists(BackUpPath())) << "a backup that loads is kept in place";
    // Copy 1 is the newest. If DamagedCopies were 3, damages 1 to 4 would be written, copy n would
    // hold damage 5 - n, so copy 1 holds damage 4 and copy 3 holds damage 2, and damage 1 is gone.
    for (int n = 1; n <= SaveData::DamagedCopies; ++n)
        EXPECT_EQ(ReadBytes(platform::AtomicFile::SetAsidePath(MainPath(), n)),
                  "damage " + std::to_string(SaveData::DamagedCopies + 2 - n));
    EXPECT_FALSE(fs::exists(platform::AtomicFile::SetAsidePath(MainPath(), SaveData::DamagedCopies + 1)));
}

// What the household's store reads strictly: Load keeps the first pairs of uneven lists and
// reads an object without lists as empty; LoadWhole and IsWhole count both as damage, and
// SetAsideDamaged moves such a file aside as it does one that does not decrypt.
TEST_F(SaveDataTest, UnevenOrMissingListsAreDamageToAWholeLoad) {
    platform::LogCapture quiet;
    const struct {
        std::string_view plain;
        bool whole;
    } cases[] = {
        {R"({"keys":["global","player_0"],"values":["{}","{}"]})", true},
        {R"({"keys":[],"values":[]})", true},
        {R"({"keys":["global","player_0"],"values":["{}"]})", false},
        {R"({"keys":["global"],"values":["{}","{}"]})", false},
        {R"({})", false},
        {R"({"values":["{}"]})", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = FileFor(c.plain);
        WriteBytes(MainPath(), bytes);
        SaveData store = Store();
        // A value that is in no file, so it can show afterwards whether a failed load touched the
        // map.
        store.SetValue("kept", "x");
        // IsValid follows the tolerant rules of Load, so it accepts all six texts; the strict
        // answer comes from IsWhole.
        EXPECT_TRUE(store.IsValid()) << c.plain;
        EXPECT_EQ(store.IsWhole(), c.whole) << c.plain;
        EXPECT_EQ(store.LoadWhole(), c.whole) << c.plain;
        if (!c.whole) EXPECT_TRUE(store.HasKey("kept")) << "a failed load keeps the map: " << c.plain;
        EXPECT_TRUE(store.SetAsideDamaged());
        EXPECT_EQ(fs::exists(MainPath()), c.whole) << c.plain;
        if (!c.whole) EXPECT_EQ(ReadBytes(platform::AtomicFile::SetAsidePath(MainPath())), bytes) << c.plain;
        // A whole file is still in place and would leak into the next case. For a damaged one the
        // path is already empty, which fs::remove accepts without an error.
        fs::remove(MainPath());
    }
}

// Before the backup is restored, the main file that does not load is moved aside with its exact
// bytes; a folder where the main file belongs is damage too, and is moved aside the same way.
TEST_F(SaveDataTest, TheMainFileIsSetAsideBeforeARestore) {
    platform::LogCapture quiet;
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.BackUp());

    WriteBytes(MainPath(), "one bad byte");
    SaveData damaged = Store();
    EXPECT_FALSE(damaged.LoadWhole());
    // Has to come before Restore, which puts the backup in the main file's place; afterwards the
    // damaged bytes could no longer be kept.
    EXPECT_TRUE(damaged.SetAsideMain());
    EXPECT_EQ(ReadBytes(platform::AtomicFile::SetAsidePath(MainPath())), "one bad byte");
    ASSERT_TRUE(damaged.Restore());
    EXPECT_TRUE(damaged.LoadWhole());

    // The file must go first, because a directory cannot be created on a path that a file holds.
    fs::remove(MainPath());
    // The inner folder makes the one in the main file's place non-empty, so a plain file cannot
    // simply be renamed over it.
    fs::create_directories(MainPath() / "in-the-way");
    SaveData blocked = Store();
    EXPECT_FALSE(blocked.Load()) << "a folder in the main file's place is no fresh device";
    EXPECT_FALSE(blocked.IsValid());
    EXPECT_TRUE(blocked.SetAsideMain());
    // The folder is moved with its contents, not emptied or deleted.
    EXPECT_TRUE(fs::is_directory(platform::AtomicFile::SetAsidePath(MainPath()) / "in-the-way"));
    ASSERT_TRUE(blocked.Restore());
    EXPECT_TRUE(blocked.LoadWhole());
    EXPECT_TRUE(blocked.HasKey("global"));
    // With nothing in the main file's place there is nothing to set aside.
    fs::remove(MainPath());
    EXPECT_TRUE(Store().SetAsideMain());
}

// A write that fails stays on record, with the values in memory, until one succeeds.
TEST_F(SaveDataTest, AFailedSaveIsKeptOnRecordUntilTheNextOneReachesTheDisk) {
    platform::LogCapture quiet;
    SaveData store = Store();
    store.SetValue("global", "{\"bgm\":1}");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.LastSaveError(), "");
    store.SetValue("global", "{\"bgm\":2}");
    // The hook is shared by all atomic writes of the process, not tied to this store. It makes the
    // write fail as a full disk would.
    platform::AtomicFile::SetStepHook([](platform::AtomicFile::Step, const fs::path&) {
        return platform::Status(platform::Error{"No space left on device"});
    });
    EXPECT_FALSE(store.Save());
    // Must be cleared before anything else saves, or later writes, including those of other tests,
    // would fail too. The check in between is an EXPECT, which does not leave the test early.
    platform::AtomicFile::SetStepHook({});
    EXPECT_NE(store.LastSaveError().find("No space left on device"), std::string::npos);
    // A second store shows what the disk holds: the value of the last save that succeeded, while
    // the first store keeps the newer one in memory.
    SaveData onDisk = Store();
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.Dictionary().at("global"), "{\"bgm\":1}");
    EXPECT_EQ(store.Dictionary().at("global"), "{\"bgm\":2}");
    // The value is not set again; the retry writes what stayed in memory, and its success clears
    // the recorded error.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.LastSaveError(), "");
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.Dictionary().at("global"), "{\"bgm\":2}");
}

// The fuzzer's real-sized seeds stay real households of the current format.
TEST_F(SaveDataTest, TheFuzzSeedsOfWholeHouseholdsLoad) {
    for (const char* name : {"household_one_player", "household_three_players"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(fs::path(BB_SOURCE_DIR) / "fuzz" / "corpus" / "SaveStore" / name);
        // Also catches a seed that cannot be opened, since that reads as an empty string.
        EXPECT_GT(bytes.size(), 3000u);
        platform::Result<SaveData::Map> map = SaveData::ParseFileText(bytes);
        ASSERT_TRUE(map) << map.error();
        SaveData store = Store();
        // The parsed map goes through a store so that the records are read by the same path the
        // app's values take.
        for (const auto& [key, value] : *map) store.SetValue(key, value);
        ASSERT_TRUE(store.ReadClass<GlobalData>("global"));
        platform::Result<PlayerData> player = store.ReadClass<PlayerData>("player_0");
        ASSERT_TRUE(player);
        // The list is indexed by id, so 211 entries reach from index 0 to index 210.
        EXPECT_EQ(player->critterNumList.size(), 211u);
        // Equal text after reading and writing means that no member was dropped, renamed or moved.
        EXPECT_EQ(RecordJson::ToText(*player), map->at("player_0")) << "every member read as written";
    }
}

// A damaged source never replaces a good copy, in either direction.
TEST_F(SaveDataTest, RestoreAndBackUpRefuseASourceThatDoesNotLoad) {
    const std::string good = FileFor(R"({"keys":["global"],"values":["{}"]})");
    const std::string crashed =
        "\xEF\xBB\xBF"
        "Crash!";
    {
        // Good main file, bad backup: Restore has to test the backup before it touches the main
        // file, or the one good copy would be lost.
        WriteBytes(MainPath(), good);
        WriteBytes(BackUpPath(), crashed);
        SaveData store = Store();
        platform::LogCapture log;
        EXPECT_FALSE(store.Restore());
        EXPECT_TRUE(log.Contains("was not restored"));
        EXPECT_TRUE(log.Contains("the backup does not load"));
        EXPECT_EQ(ReadBytes(MainPath()), good);
    }
    {
        // The same with the roles swapped: backing up a crashed main file would destroy the copy
        // needed to recover from it.
        WriteBytes(MainPath(), crashed);
        WriteBytes(BackUpPath(), good);
        SaveData store = Store();
        platform::LogCapture log;
        // BackUp hands the reason back in its status as well as logging it; for Restore above, the
        // reason is looked for in the log.
        const platform::Status backedUp = store.BackUp();
        ASSERT_FALSE(backedUp);
        EXPECT_NE(backedUp.error().find("the main file does not load"), std::string::npos) << backedUp.error();
        EXPECT_TRUE(log.Contains("was not backed up"));
        EXPECT_EQ(ReadBytes(BackUpPath()), good);
    }
}

TEST_F(SaveDataTest, AStoreFarLargerThanAnyRealOneIsRefusedUnread) {
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    const std::string before = ReadBytes(MainPath());
    // One byte over the limit, and made of a valid Base64 character, so the text is not refused
    // for its alphabet.
    const std::string huge(SaveData::MaxFileBytes + 1, 'A');
    const platform::Status imported = store.SaveFromRawData(huge);
    ASSERT_FALSE(imported);
    EXPECT_NE(imported.error().find("refused unread"), std::string::npos) << imported.error();
    EXPECT_EQ(ReadBytes(MainPath()), before);

    // The same limit is checked on the other way in, a file already on disk, and below on the
    // parser called directly.
    WriteBytes(MainPath(), "\xEF\xBB\xBF" + huge + "\n");
    SaveData reread = Store();
    platform::LogCapture log;
    EXPECT_FALSE(reread.Load());
    EXPECT_TRUE(log.Contains("refused unread"));
    EXPECT_FALSE(SaveData::ParseFileText(huge));
}

TEST_F(SaveDataTest, DeleteLeavesNoCopyOfTheSaveBehind) {
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.BackUp());
    // Names of the form an interrupted atomic write leaves behind. They can hold a full copy of
    // the save, so Delete has to find them by pattern, for the main file and the backup and in
    // both directories.
    WriteBytes(Primary() / "savedata.txt.tmp-1-0", "interrupted write");
    WriteBytes(Legacy() / "savedata_backup.txt.tmp-1-3", "interrupted write");
    WriteBytes(Legacy() / "savedata.txt", "old");
    store.Delete();
    // Asks for empty directories instead of naming files, so a leftover under any name fails the
    // test.
    for (const fs::path& directory : {Primary(), Legacy()}) EXPECT_TRUE(fs::is_empty(directory)) << directory;
}

TEST_F(SaveDataTest, MissingMainFileBesideABackupCountsAsDamaged) {
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(store.BackUp());
    fs::remove(MainPath());
    SaveData reread = Store();
    // Without the backup this would be a fresh device and load as empty. The backup proves that a
    // save existed, and starting empty would silently hide it.
    EXPECT_FALSE(reread.Load());
    EXPECT_TRUE(reread.Restore());
    EXPECT_TRUE(reread.Load());
    EXPECT_TRUE(reread.HasKey("global"));
}

TEST_F(SaveDataTest, LegacyFileLoadsAndTheNextSaveMovesToThePrimaryDirectory) {
    WriteBytes(Legacy() / "savedata.txt", FileFor(R"({"keys":["old"],"values":["1"]})"));
    SaveData store = Store();
    // The primary directory has no file yet, so the load falls back to the legacy one.
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.HasKey("old"));
    store.SetValue("new", "2");
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(fs::exists(MainPath()));
    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    // The planted legacy text never had this key, so finding it shows that the primary file is
    // preferred when reading.
    EXPECT_TRUE(reread.HasKey("new"));
    // Delete has to clear the legacy directory too, or the next load would fall back to the old
    // file and bring the data back.
    store.Delete();
    EXPECT_FALSE(fs::exists(MainPath()));
    EXPECT_FALSE(fs::exists(Legacy() / "savedata.txt"));
}

TEST_F(SaveDataTest, OuterObjectRules) {
    const struct {
        std::string_view plain;
        bool loads;
        size_t entries;
    } cases[] = {
        {R"({"keys":["a","b","c"],"values":["1","2"]})", true, 2},  // surplus keys ignored
        {R"({"keys":["a"],"values":["1","2"]})", true, 1},
        {R"({"keys":["a","a"],"values":["1","2"]})", false, 0},  // duplicate key
        {R"({"values":["1"]})", true, 0},
        {R"({"keys":"a","values":["1"]})", false, 0},
        {R"({"keys":[1],"values":["1"]})", false, 0},
        {R"(["keys"])", false, 0},
        {R"({"keys":["a"],)", false, 0},
    };
    // Pairs are formed up to the shorter list, so three keys and two values give two entries, and
    // values without a key list give none. A repeated key, a list of the wrong type or broken JSON
    // fails the load.
    for (const auto& c : cases) {
        WriteBytes(MainPath(), FileFor(c.plain));
        SaveData store = Store();
        store.SetValue("kept", "x");
        EXPECT_EQ(store.Load(), c.loads) << c.plain;
        EXPECT_EQ(store.IsValid(), c.loads) << c.plain;
        // A successful load replaces the map instead of merging into it: "kept" is not among the
        // counted entries. A failed one leaves the map as it was.
        if (c.loads) EXPECT_EQ(store.Dictionary().size(), c.entries) << c.plain;
        else EXPECT_TRUE(store.HasKey("kept")) << "a failed load keeps the map: " << c.plain;
    }
}

TEST_F(SaveDataTest, EncryptedDataRoundTripsThroughSaveFromRawData) {
    SaveData store = Store();
    store.SetValue("global", R"({"languageId":4})");
    store.SetValue("player_1", R"({"index":1})");
    ASSERT_TRUE(store.Save());
    const std::string text = store.GetEncryptedData();
    EXPECT_EQ(text.back(), '\n');
    // Removes the files but not the values in memory, which the comparisons below still rely on.
    store.Delete();

    SaveData other = Store();
    // Takes over the text in memory and on disk at once; the next two comparisons check one each.
    ASSERT_TRUE(other.SaveFromRawData(text));
    EXPECT_EQ(other.Dictionary(), store.Dictionary());
    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Dictionary(), store.Dictionary());
}

TEST_F(SaveDataTest, SaveFromRawDataRefusesTextThatDoesNotLoadAndKeepsTheFile) {
    SaveData store = Store();
    store.SetValue("global", "{}");
    ASSERT_TRUE(store.Save());
    const std::string before = ReadBytes(MainPath());
    // The text has to be parsed before anything is written, so a bad import costs neither the file
    // nor the map.
    EXPECT_FALSE(store.SaveFromRawData("not a save"));
    EXPECT_EQ(ReadBytes(MainPath()), before);
    EXPECT_TRUE(store.HasKey("global"));
}

TEST_F(SaveDataTest, ValuesChangeOnlyInMemoryUntilSave) {
    SaveData store = Store();
    // Saves an empty store first, so that the load further down has a valid file that lacks the
    // key.
    ASSERT_TRUE(store.Save());
    GlobalData global;
    global.bgm = 3;
    store.SetClass("global", global);
    // Removing a key that is not there is allowed and does nothing.
    store.Remove("absent");
    SaveData before = Store();
    ASSERT_TRUE(before.Load());
    EXPECT_FALSE(before.HasKey("global"));
    ASSERT_TRUE(store.Save());
    SaveData reread = Store();
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetClass("global", GlobalData{}).bgm, 3);
    reread.Remove("global");
    EXPECT_FALSE(reread.HasKey("global"));
}

TEST_F(SaveDataTest, SaveFailureIsReportedAndLeavesTheLoadedFile) {
    WriteBytes(Legacy() / "savedata.txt", FileFor(R"({"keys":["a"],"values":["1"]})"));
    const std::string before = ReadBytes(Legacy() / "savedata.txt");
    // A regular file where the primary directory should be makes every write fail.
    WriteBytes(dir.Path() / "blocked", "x");
    SaveData store("savedata", dir.Path() / "blocked", Legacy());
    // Nothing can be read below the blocked path, so the values come from the legacy file.
    ASSERT_TRUE(store.Load());
    store.SetValue("b", "2");
    platform::LogCapture log;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("was not saved"));
    // A failed save must not cost the legacy file, which is still the one copy on disk.
    EXPECT_EQ(ReadBytes(Legacy() / "savedata.txt"), before);
}

TEST_F(SaveDataTest, BackUpWithoutMainFileReportsTheError) {
    SaveData store = Store();
    // A missing source is an error and not a backup of nothing, so a caller cannot take it for
    // success.
    EXPECT_FALSE(store.BackUp());
}

// A minimal record for the list tests. Fields names each member once for both directions: Self is
// const when writing and mutable when reading. The order of the calls is the order in the JSON
// text, and the initial values are what absent members keep.
struct Note {
    int32_t id = 0;
    std::string text = "none";
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("text", self.text);
    }
};

TEST_F(SaveDataTest, ListsAreStoredUnderTarget) {
    SaveData store = Store();
    store.SetList<Note>("TOU", {{1, "a"}, {2, "b"}});
    EXPECT_EQ(store.Dictionary().at("TOU"), R"({"target":[{"id":1,"text":"a"},{"id":2,"text":"b"}]})");
    // The element lacks its text, so that member keeps the record's own default, "none", and the
    // element still counts.
    store.SetValue("partial", R"({"target":[{"id":7}]})");
    std::vector<Note> partial = store.GetList<Note>("partial", {});
    ASSERT_EQ(partial.size(), 1u);
    EXPECT_EQ(partial[0].id, 7);
    EXPECT_EQ(partial[0].text, "none");
    EXPECT_EQ(store.GetList<Note>("TOU", {}).size(), 2u);
    // The fallback list is returned both for a key that is absent and, below, for a value that is
    // not valid JSON.
    EXPECT_EQ(store.GetList<Note>("absent", {{9, "d"}}).at(0).id, 9);
    store.SetValue("broken", "[");
    EXPECT_EQ(store.GetList<Note>("broken", {{9, "d"}}).at(0).id, 9);
}

TEST_F(SaveDataTest, BadRecordValueGivesTheDefault) {
    SaveData store = Store();
    store.SetValue("global", "not json");
    GlobalData fallback;
    // Set apart from the record's own default of 5, so that 0 can only come from the fallback
    // passed in.
    fallback.se = 0;
    EXPECT_EQ(store.GetClass("global", fallback).se, 0);
}

}  // namespace
}  // namespace core
