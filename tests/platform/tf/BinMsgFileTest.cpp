/*
 * Tests how the message and project file handles load, query and release files through the Libtf
 * function table. The fixture binds a table whose functions count calls and then forward to the
 * real ones, and it serves resources from an in-memory map. A test puts built bytes in that map,
 * loads them by key, and then compares the answers, the call counts in gCalls and the number of
 * outstanding library blocks. The table has to be bound before a handle loads, or the counts miss
 * its calls.
 */
#include "platform/tf/BinMsgFile.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/tf/BinPrjFile.h"
#include "platform/tf/Libtf.h"
#include "platform/tf/MessageFileWriter.h"
#include "platform/tf/ProjectFileWriter.h"

namespace {
using namespace Norvale::TextForge::Lib;
using Bytes = std::vector<uint8_t>;

// Counts calls into the library and records the order of closes and buffer releases.
struct Calls {
    int init = 0;
    int close = 0;
    int queries = 0;
    std::vector<const void*> initBuffers;
    std::vector<void*> closedObjects;
};
Calls gCalls;
// The table the counting functions forward to. They capture nothing, so it has to be a global,
// filled before the first library call.
Libtf::EntryPoints gLinked;

Libtf::EntryPoints Counting() {
    Libtf::EntryPoints table = Libtf::Linked();
    table.InitMessage = [](const void* r, uint32_t s) {
        ++gCalls.init;
        gCalls.initBuffers.push_back(r);
        return gLinked.InitMessage(r, s);
    };
    table.CloseMessage = [](void* f) {
        ++gCalls.close;
        gCalls.closedObjects.push_back(f);
        gLinked.CloseMessage(f);
    };
    table.GetTextNum = [](const void* f) { return ++gCalls.queries, gLinked.GetTextNum(f); };
    table.GetLabelByTextIndex = [](const void* f, int32_t i, char* l, int32_t n) {
        return ++gCalls.queries, gLinked.GetLabelByTextIndex(f, i, l, n);
    };
    table.GetTextIndexByLabel = [](const void* f, const char* l) {
        return ++gCalls.queries, gLinked.GetTextIndexByLabel(f, l);
    };
    table.GetText = [](const void* f, int32_t i) { return ++gCalls.queries, gLinked.GetText(f, i); };
    table.GetTagName = [](const void* f, uint16_t g, uint16_t t) {
        return ++gCalls.queries, gLinked.GetTagName(f, g, t);
    };
    return table;
}

// Builds a file with one message. The padding is counted in two-byte units, so the stream keeps
// whole units before its two zero bytes of terminator.
Bytes MessageFile(const std::string& label, size_t padding = 0) {
    platform::tf::MessageFileWriter writer;
    Bytes stream(padding * 2, 'a');
    stream.push_back(0);
    stream.push_back(0);
    writer.Add(label, stream);
    return writer.Build();
}

class BinMsgFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = {};
        // Bind's result is kept because the counting functions forward to it and TearDown binds it
        // again.
        gLinked = Libtf::Bind(Counting());
        BinLibtfFileBase::SetLoadResourceFunc([this](std::string_view key) {
            const auto it = files.find(std::string(key));
            return it == files.end() ? ResourceBuffer{} : BinLibtfFileBase::CopyToBuffer(it->second);
        });
        blocksBefore = Libtf::OutstandingBlocks();
    }
    void TearDown() override {
        Libtf::Bind(gLinked);
        // The loader captures this fixture, so it must be replaced before the fixture is
        // destroyed.
        BinLibtfFileBase::SetLoadResourceFunc({});
    }

    std::map<std::string, Bytes> files;
    int64_t blocksBefore = 0;
};

TEST_F(BinMsgFileTest, CopiesTheWholeFileIntoABufferOfItsSize) {
    // The stream takes 2 * 34969 + 2 = 69940 bytes. Header 40, entry 12, sorted index 4 and "Big"
    // with its terminator 4 add 60, which gives 70000.
    files["big"] = MessageFile("Big", 34969);
    ASSERT_EQ(files["big"].size(), 70000u);
    BinMsgFile file;
    file.Load("big");
    ASSERT_TRUE(file.IsFileLoaded());
    EXPECT_EQ(file.ResourceSize(), 70000u);
    EXPECT_EQ(file.GetTextIndex("Big"), 0);
    EXPECT_EQ(file.GetLabel(0), "Big");
}

TEST_F(BinMsgFileTest, LoadingAgainReleasesTheFirstFileBeforeTheSecond) {
    files["one"] = MessageFile("One");
    files["two"] = MessageFile("Two");
    {
        // The inner scope runs the destructor before the last two checks, so the second close and
        // the return to the starting block count come from it.
        BinMsgFile file;
        file.Load("one");
        ASSERT_EQ(gCalls.init, 1);
        const int64_t afterFirst = Libtf::OutstandingBlocks();
        file.Load("two");
        EXPECT_EQ(gCalls.close, 1);
        EXPECT_EQ(gCalls.init, 2);
        EXPECT_EQ(Libtf::OutstandingBlocks(), afterFirst);  // first object and buffer gone
        EXPECT_EQ(file.GetTextIndex("One"), -1);
        EXPECT_EQ(file.GetTextIndex("Two"), 0);
    }
    EXPECT_EQ(gCalls.close, 2);
    EXPECT_EQ(Libtf::OutstandingBlocks(), blocksBefore);
}

TEST_F(BinMsgFileTest, DisposeReleasesOnceAndLoadMakesItUsableAgain) {
    files["one"] = MessageFile("One");
    BinMsgFile file;
    file.Load("one");
    file.Dispose();
    // The second call must find nothing left to release, so the close count stays at 1.
    file.Dispose();
    EXPECT_EQ(gCalls.close, 1);
    EXPECT_TRUE(file.IsDisposed());
    EXPECT_EQ(Libtf::OutstandingBlocks(), blocksBefore);
    file.Load("one");
    EXPECT_FALSE(file.IsDisposed());
    EXPECT_EQ(file.GetTextNum(), 1);
}

TEST_F(BinMsgFileTest, UnloadedHandlesAnswerEmptyWithoutCallingTheLibrary) {
    // Five bytes are enough to be handed to the library but far short of a header, so this handle
    // covers the refusal, while "absent" yields an empty buffer.
    files["bad"] = Bytes{'T', 'F', 'B', 'T', 1};
    BinMsgFile missing;
    missing.Load("absent");
    BinMsgFile refused;
    refused.Load("bad");
    BinMsgFile never;
    EXPECT_EQ(gCalls.init, 1);  // only the refused file reached the library
    for (const BinMsgFile* file : {&missing, &refused, &never}) {
        EXPECT_FALSE(file->IsFileLoaded());
        EXPECT_EQ(file->GetTextNum(), 0);
        EXPECT_EQ(file->GetLabel(0), std::nullopt);
        EXPECT_EQ(file->GetTextIndex("One"), -1);
        EXPECT_EQ(file->GetText(0), nullptr);
    }
    BinPrjFile project;
    EXPECT_EQ(project.GetTagName(1, 0), "");
    EXPECT_EQ(gCalls.queries, 0);
    EXPECT_EQ(gCalls.close, 0);
}

TEST_F(BinMsgFileTest, ProjectHandleGivesNamesAndEmptyForUnknownTags) {
    platform::tf::ProjectFileWriter writer;
    writer.Add(1, 4, "BossCritter");
    files["prj"] = writer.Build();
    BinPrjFile project;
    project.Load("prj");
    EXPECT_EQ(project.GetTagName(1, 4), "BossCritter");
    // An unknown tag gives an empty string rather than a null pointer.
    EXPECT_EQ(project.GetTagName(1, 5), "");
}

TEST(Libtf, AllocRefusesNegativeSizes) {
    EXPECT_EQ(Libtf::Alloc(-1), nullptr);
    void* block = Libtf::Alloc(0);
    EXPECT_NE(block, nullptr);
    Libtf::Free(block);
}

}  // namespace
