/*
 * Tests the static LocalizeManager against message files that the fixture writes into a temporary
 * folder. Stream encodes one text, WriteDocument packs labelled streams into a file, and the
 * manager loads those files by language or by language and document before a lookup reads them.
 * Loaded documents live in static state, so Init runs at both ends of each fixture test to empty
 * it. The count of outstanding Libtf blocks shows whether loaded files are released.
 */
#include "core/text/LocalizeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/assets/AssetStore.h"
#include "platform/base/LogCapture.h"
#include "platform/base/Utf8.h"
#include "platform/tf/Libtf.h"
#include "platform/tf/MessageFileWriter.h"
#include "platform/tf/ProjectFileWriter.h"

namespace {
using Bytes = std::vector<uint8_t>;
using core::LocalizeManager;

// Packs UTF-16 units low byte first, then the tail, then a zero terminator. Stream(u"Bye") gives
// 42 00 79 00 65 00 00 00. The tail follows the text, so a tag given there stands at the end of
// the message.
Bytes Stream(std::u16string_view text, std::initializer_list<uint16_t> tail = {}) {
    Bytes out;
    const auto put = [&out](uint16_t u) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (char16_t c : text) put(c);
    for (uint16_t u : tail) put(u);
    // Added even when the tail itself ends in 0: in {0xE, 1, 0, 0} that last unit belongs to the
    // tag and does not end the stream.
    put(0);
    return out;
}

class LocalizeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so two fixture tests do not share a folder.
        root = std::filesystem::temp_directory_path() /
               ("localize-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left, since TearDown would not have removed it.
        std::filesystem::remove_all(root);
        platform::tf::ProjectFileWriter project;
        // Names the pair 1, 0, which is what the tag in the English "Hello" carries after 0xE. The
        // lookup then shows that tag as "{BossCritter}".
        project.Add(1, 0, "BossCritter");
        Write("TF/bin/VQWRTZJD.tfbp.bytes", project.Build());
        WriteDocument("En/English", "Play", {{"Hello", Stream(u"Hello ", {0xE, 1, 0, 0})}, {"Bye", Stream(u"Bye")}});
        WriteDocument("Si/SimplifiedChinese", "Play", {{"Hello", Stream(u"\u4F60\u597D")}});
        WriteDocument("Th/Thai", "Play", {{"Hello", Stream(u"\u0E1B\u0E48")}});
        WriteDocument("Hi/Hindi", "Play", {{"Hello", Stream(u"\u0915\u093F")}});
        // The labels are not in alphabetical order, "Advice_Title" standing before
        // "Advice_01-123", so a sorted list could not pass for document order.
        WriteDocument("En/English", "Advice",
                      {{"Advice_Title", Stream(u"t")},
                       {"Advice_01-123", Stream(u"a")},
                       {"xAdvice_02-1", Stream(u"b")},
                       {"Advice_3-1", Stream(u"c")},
                       {"Advice_OK", Stream(u"d")}});
        platform::assets::AssetStore::SetSharedRoot(root);
        blocksBefore = Norvale::TextForge::Lib::Libtf::OutstandingBlocks();
        LocalizeManager::Init();
    }
    void TearDown() override {
        LocalizeManager::Init();  // drops every file this test loaded
        std::filesystem::remove_all(root);
    }

    // The key holds slashes and an ofstream creates no folders, hence the parent path first.
    // Opening truncates, so writing the same key again replaces the whole file; the reload test
    // depends on that.
    void Write(const std::string& key, const Bytes& bytes) {
        std::filesystem::create_directories((root / key).parent_path());
        std::ofstream(root / key, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteDocument(const std::string& folder, const std::string& document,
                       std::vector<std::pair<std::string, Bytes>> messages) {
        platform::tf::MessageFileWriter writer;
        for (auto& [label, stream] : messages) writer.Add(label, stream);
        Write("TF/bin/" + folder + "/" + document + ".tfbt.bytes", writer.Build());
    }

    std::filesystem::path root;
    int64_t blocksBefore = 0;
};

TEST_F(LocalizeManagerTest, LooksUpLoadedDocumentsOnly) {
    // The file is already on disk here; a text lookup does not load it by itself.
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Hello"), "-- tf document not found --");
    LocalizeManager::Load("English");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Hello"), "Hello {BossCritter}");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Missing"), "-- tf key not found --");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Other", "Hello"), "-- tf document not found --");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("French", "Play", "Hello"), "-- tf document not found --");
}

TEST_F(LocalizeManagerTest, KeysByMessageLanguageAndFindsFoldersByRowName) {
    LocalizeManager::Load("SimplifiedChinese", "Play");  // one document's folder comes by row name only
    // "SimplifiedChinese" is the message language and "ChineseSimplified" the row name. With a
    // document given, only the row name leads to the folder, so the load above finds nothing.
    EXPECT_FALSE(LocalizeManager::IsLoaded("SimplifiedChinese", "Play"));
    LocalizeManager::Load("SimplifiedChinese");  // a whole language by either name
    EXPECT_TRUE(LocalizeManager::IsLoaded("ChineseSimplified", "Play"));
    // Empties the manager, so that the checks below can only succeed through the single-document
    // load.
    LocalizeManager::Init();
    LocalizeManager::Load("ChineseSimplified", "Play");
    EXPECT_TRUE(LocalizeManager::IsLoaded("ChineseSimplified", "Play"));
    EXPECT_TRUE(LocalizeManager::IsLoaded("SimplifiedChinese", "Play"));
    EXPECT_EQ(LocalizeManager::GetLocalizeText("SimplifiedChinese", "Play", "Hello"), "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(LocalizeManager::GetLabelLanguage("ChineseTraditional"), "TraditionalChinese");
    EXPECT_EQ(LocalizeManager::GetLabelLanguage("Thai"), "Thai");
}

// The shaper orders Devanagari and places Thai marks, so both come back as they are stored.
TEST_F(LocalizeManagerTest, ThaiAndHindiStayInLogicalOrder) {
    LocalizeManager::Load("Thai");
    LocalizeManager::Load("Hindi", "Play");
    // Each text is a consonant followed by a mark. The Hindi vowel sign U+093F is drawn to the
    // left of its consonant but stored after it, so reordering for display would swap the two.
    EXPECT_EQ(LocalizeManager::GetLocalizeText("Thai", "Play", "Hello"), platform::Utf8::Encode(U"\u0E1B\u0E48"));
    EXPECT_EQ(LocalizeManager::GetLocalizeText("Hindi", "Play", "Hello"), platform::Utf8::Encode(U"\u0915\u093F"));
}

TEST_F(LocalizeManagerTest, LanguageOutsideTheTwelveFindsNothing) {
    LocalizeManager::Load("Swedish");
    LocalizeManager::Load("Swedish", "Play");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("Swedish", "Play", "Hello"), "-- tf document not found --");
    EXPECT_TRUE(LocalizeManager::GetLabelNames("Swedish", "Play").empty());
}

TEST_F(LocalizeManagerTest, LabelNamesKeepDocumentOrderAndLoadOnDemand) {
    // No Load comes before this call: unlike GetLocalizeText, GetLabelNames fetches the document
    // itself.
    const auto labels = LocalizeManager::GetLabelNames("English", "Advice");
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Advice_Title", "Advice_01-123", "xAdvice_02-1", "Advice_3-1", "Advice_OK"}));
    // The advice scan collects labels holding "Advice_" and two digits anywhere in the name.
    std::vector<std::string> collected;
    // regex_search accepts a match anywhere, so "xAdvice_02-1" counts despite its prefix, while
    // "Advice_3-1" fails because a dash follows its single digit.
    const std::regex pattern("Advice_[0-9]{2}");
    for (const auto& label : labels)
        if (std::regex_search(label, pattern)) collected.push_back(label);
    EXPECT_EQ(collected, (std::vector<std::string>{"Advice_01-123", "xAdvice_02-1"}));
    EXPECT_TRUE(LocalizeManager::GetLabelNames("English", "Absent").empty());
}

TEST_F(LocalizeManagerTest, ReloadReplacesAndReleasesFiles) {
    LocalizeManager::Load("English");
    const int64_t loaded = Norvale::TextForge::Lib::Libtf::OutstandingBlocks();
    EXPECT_GT(loaded, blocksBefore);
    WriteDocument("En/English", "Play", {{"Fresh", Stream(u"new")}});
    LocalizeManager::Load("English");
    // The same count after a second load means that the first load's blocks were given back;
    // keeping both sets would raise it.
    EXPECT_EQ(Norvale::TextForge::Lib::Libtf::OutstandingBlocks(), loaded);
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Fresh"), "new");
    // The old document is replaced and not merged: its label is gone, though the document is still
    // found.
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Hello"), "-- tf key not found --");
    // A single-document load keeps what is held.
    WriteDocument("En/English", "Play", {{"Newer", Stream(u"x")}});
    LocalizeManager::Load("English", "Play");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Fresh"), "new");
}

TEST_F(LocalizeManagerTest, DamagedFileIsRefusedAndLookupsStaySafe) {
    // The file is well formed around its one message, but the stream carries the tag 0, 9, which
    // gets the whole file refused.
    WriteDocument("En/English", "Play", {{"Hello", Stream(u"a", {0xE, 0, 9, 0})}});
    Write("TF/bin/En/English/Cut.tfbt.bytes", Bytes{'T', 'F', 'B', 'T', 1, 0});
    // Has to exist before Load, because the refusal is logged while loading.
    platform::LogCapture log;
    LocalizeManager::Load("English");
    EXPECT_TRUE(log.Contains("TF/bin/En/English/Play.tfbt.bytes was refused"));
    // The answer is "key", not "document": a refused file still leaves an entry under its name,
    // with no labels in it.
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Hello"), "-- tf key not found --");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Cut", "Hello"), "-- tf key not found --");
    EXPECT_TRUE(LocalizeManager::GetLabelNames("English", "Cut").empty());
}

}  // namespace

namespace {

// A library that hands out a stream its own checks would have refused.
const uint8_t UnknownTagStream[] = {'a', 0, 0x0E, 0, 0, 0, 7, 0, 0, 0, 'b', 0, 0, 0};
// Ignores both arguments, so every lookup gets the same stream: "a", a tag of group 0 with ID 7
// and no parameters, "b", terminator. The array is static and outlives the call.
const void* UnknownTagText(const void*, int32_t) { return UnknownTagStream; }

TEST_F(LocalizeManagerTest, UnparsableStreamGivesTheEmptyTextAndIsLogged) {
    using Norvale::TextForge::Lib::Libtf;
    // Both documents are loaded through the linked library first; only the later text reads go to
    // the replacement.
    LocalizeManager::Load("English", "Play");
    LocalizeManager::Load("Thai", "Play");
    // Starts from a copy of the linked table, so every entry other than GetText keeps working.
    Libtf::EntryPoints table = Libtf::Linked();
    table.GetText = &UnknownTagText;
    const Libtf::EntryPoints previous = Libtf::Bind(table);
    platform::LogCapture log;
    // The readable "a" before the bad tag is dropped too: the result is empty and not a partial
    // text.
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Hello"), "");
    EXPECT_EQ(LocalizeManager::GetLocalizeText("Thai", "Play", "Hello"), "");
    // The binding outlives this test, so it must be put back. The checks above are EXPECT and not
    // ASSERT, so a failing one cannot skip this line.
    Libtf::Bind(previous);
    EXPECT_TRUE(log.Contains("Unkwon System Tag ID : 7"));
    EXPECT_EQ(LocalizeManager::GetLocalizeText("English", "Play", "Bye"), "Bye");
}

}  // namespace
