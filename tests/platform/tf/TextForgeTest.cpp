/*
 * Tests the TFL_ functions that open, check and query message and project files in memory. The
 * writers build good files, and the tests damage single bytes or fields, or hand the writers bad
 * content, to show that opening refuses each case. The fixture installs counting memory functions
 * before each test and expects no live blocks after it, so opened objects must be closed and
 * refused files must leave nothing allocated. Offsets written as plain numbers follow the file
 * layout and have to change with it.
 */
#include "platform/tf/TextForge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/tf/MessageFileWriter.h"
#include "platform/tf/ProjectFileWriter.h"
#include "platform/tf/TfFormat.h"
#include "tests/platform/tf/StreamBytes.h"

namespace {
using tf_testing::Bytes;
using tf_testing::Concat;
using tf_testing::Units;

int gLiveBlocks = 0;
void* CountingMalloc(int32_t size) {
    ++gLiveBlocks;
    return std::malloc(static_cast<size_t>(size));
}
void CountingFree(void* ptr) {
    --gLiveBlocks;
    std::free(ptr);
}

// Overwrites four bytes in little-endian order: 1000000, or 0x000F4240, becomes 40 42 0F 00. The
// caller must keep at + 3 inside the buffer.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

class TextForge : public ::testing::Test {
protected:
    void SetUp() override { TFL_SetMemFuncs(&CountingMalloc, &CountingFree); }
    // Fails a test that leaves an object open, and also one where a refused file keeps memory.
    void TearDown() override { EXPECT_EQ(gLiveBlocks, 0); }

    // Labels are added out of alphabetical order so that source order and sorted order differ. The
    // middle stream holds a tag with three parameter bytes, which puts the following 'B' at odd
    // offset 13, so a reader cannot count on two-byte alignment.
    static Bytes Sample() {
        platform::tf::MessageFileWriter writer;
        writer.Add("Zeta", Units({'Z', 0}));
        writer.Add("Advice_01", Concat({Units({'A', 0x000E, 1, 7, 3}), Bytes{9, 9, 9}, Units({'B', 0})}));
        writer.Add("Alpha", Units({0}));
        return writer.Build();
    }
};

TEST_F(TextForge, KeepsSourceOrderAndFindsLabelsExactly) {
    const Bytes file = Sample();
    void* object = TFL_InitMessage(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(TFL_GetTextNum(object), 3);
    const char* expected[] = {"Zeta", "Advice_01", "Alpha"};
    for (int i = 0; i < 3; ++i) {
        char label[256];
        EXPECT_EQ(TFL_GetLabelByTextIndex(object, i, label, sizeof label),
                  static_cast<int32_t>(std::strlen(expected[i])));
        EXPECT_STREQ(label, expected[i]);
        EXPECT_EQ(TFL_GetTextIndexByLabel(object, expected[i]), i);
    }
    // Lookup is case sensitive, and neither a prefix nor an empty label matches.
    EXPECT_EQ(TFL_GetTextIndexByLabel(object, "advice_01"), -1);
    EXPECT_EQ(TFL_GetTextIndexByLabel(object, "Advice_0"), -1);
    EXPECT_EQ(TFL_GetTextIndexByLabel(object, ""), -1);
    const auto* stream = static_cast<const uint8_t*>(TFL_GetText(object, 1));
    ASSERT_NE(stream, nullptr);
    // The offset is the stream's length with its terminator: 'A' takes 2, the tag header 8, the
    // parameters 3, and 'B' with the zero unit 4, so 17 bytes.
    EXPECT_EQ(platform::tf::CheckStream(stream, 64).offset, 2u + 8 + 3 + 4);
    EXPECT_EQ(TFL_GetText(object, 3), nullptr);
    EXPECT_EQ(TFL_GetText(object, -1), nullptr);
    TFL_CloseMessage(object);
}

TEST_F(TextForge, LabelNeverOverrunsTheCallersBuffer) {
    platform::tf::MessageFileWriter writer;
    const std::string longest(255, 'L');
    writer.Add(longest, Units({0}));
    const Bytes file = writer.Build();
    void* object = TFL_InitMessage(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(object, nullptr);
    char label[256];
    // A label of 255 characters needs 256 bytes with its terminator. The returned length leaves
    // the terminator out.
    EXPECT_EQ(TFL_GetLabelByTextIndex(object, 0, label, 256), 255);
    EXPECT_EQ(std::string(label), longest);
    char small[255];
    std::memset(small, 'x', sizeof small);
    // One byte too few gives 0 and writes nothing, as the untouched 'x' shows; the label is not
    // cut to fit.
    EXPECT_EQ(TFL_GetLabelByTextIndex(object, 0, small, sizeof small), 0);
    EXPECT_EQ(small[0], 'x');
    EXPECT_EQ(TFL_GetLabelByTextIndex(object, 1, label, 256), 0);
    EXPECT_EQ(TFL_GetTextIndexByLabel(object, std::string(256, 'L').c_str()), -1);
    TFL_CloseMessage(object);
}

TEST_F(TextForge, RefusesEveryDamagedFile) {
    const Bytes good = Sample();
    // Header offset 24 holds the start of the label section. "Zeta" comes first there, so labels +
    // 4 is its terminator.
    const size_t labels = platform::tf::ReadU32(good.data() + 24);
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Each case gets its own copy of the good file, so one edit cannot hide behind another.
    const auto edited = [&good](std::function<void(Bytes&)> edit) {
        return [&good, edit] {
            Bytes bytes = good;
            edit(bytes);
            return bytes;
        };
    };
    // Wraps a bad stream in an otherwise well-formed file, so that the refusal comes from the
    // stream check.
    const auto withStream = [](Bytes stream) {
        return [stream] {
            platform::tf::MessageFileWriter writer;
            writer.Add("A", stream);
            return writer.Build();
        };
    };
    // Byte 40 starts the first 12-byte entry: label offset at 40, stream offset at 44, label
    // length at 48. Three entries end at 76, where the sorted index begins. The entries offset
    // 0xFFFFFFF0 plus 36 bytes would wrap to 20 in 32 bits and seem to lie inside the file, so the
    // range check must not wrap. In the ruby case the parameters are 4 bytes, used up by the two
    // units 1 and 9, so the 9 bytes announced by the second cannot fit.
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }},
        {"header cut short", [&good] { return Bytes(good.begin(), good.begin() + 39); }},
        {"file cut short", [&good] { return Bytes(good.begin(), good.end() - 1); }},
        {"bad magic", edited([](Bytes& b) { b[0] = 'X'; })},
        {"other version", edited([](Bytes& b) { b[4] = 2; })},
        {"size not the buffer's", edited([](Bytes& b) { PutU32(b, 8, static_cast<uint32_t>(b.size() + 1)); })},
        {"count beyond the file", edited([](Bytes& b) { PutU32(b, 12, 1000000); })},
        {"entries outside the file", edited([](Bytes& b) { PutU32(b, 16, 0xFFFFFFF0u); })},
        {"section inside the header", edited([](Bytes& b) { PutU32(b, 24, 4); })},
        {"label offset past its pool", edited([](Bytes& b) { PutU32(b, 40, 0x7FFFFFFF); })},
        {"label without terminator", edited([labels](Bytes& b) { b[labels + 4] = '!'; })},
        {"label length zero", edited([](Bytes& b) { b[48] = 0; })},
        {"stream offset past its pool", edited([](Bytes& b) { PutU32(b, 44, 0x00FFFFFF); })},
        {"sorted index out of range", edited([](Bytes& b) { PutU32(b, 40 + 36, 3); })},
        {"sorted index repeats", edited([](Bytes& b) {
             // Copies the first sorted slot over the second, so one entry is listed twice and
             // another is missing.
             PutU32(b, 40 + 36 + 4, platform::tf::ReadU32(b.data() + 40 + 36));
         })},
        {"last stream without end", edited([](Bytes& b) { b[b.size() - 2] = 'x'; })},
        {"unknown system tag", withStream(Units({0x000E, 0, 5, 0, 0}))},
        {"tag cut in its header", withStream(Units({'a', 0x000E, 0}))},
        {"tag parameters past the end", withStream(Concat({Units({0x000E, 1, 1, 40}), Units({0})}))},
        {"font tag without index", withStream(Concat({Units({0x000E, 0, 1, 1}), Bytes{7}, Units({0})}))},
        {"ruby longer than its parameters", withStream(Concat({Units({0x000E, 0, 0, 4, 1, 9}), Units({0})}))},
        {"duplicate labels", [] {
             platform::tf::MessageFileWriter writer;
             writer.Add("Same", Units({0}));
             writer.Add("Same", Units({0}));
             return writer.Build();
         }},
        {"label too long", [] {
             platform::tf::MessageFileWriter writer;
             // 256 characters is one more than the longest label that opens.
             writer.Add(std::string(256, 'a'), Units({0}));
             return writer.Build();
         }},
    };
    for (const Case& c : cases) {
        const Bytes bytes = c.make();
        EXPECT_EQ(TFL_InitMessage(bytes.data(), static_cast<uint32_t>(bytes.size())), nullptr) << c.name;
    }
    EXPECT_EQ(TFL_InitMessage(nullptr, 0), nullptr);
}

TEST_F(TextForge, AcceptsEveryKnownTagShape) {
    // Group 0 tags 0 to 4 appear with parameter sizes that fit them; tag 0 has 6 bytes: the units
    // 1 and 2, then the 2 bytes that the second unit announces. Tag 3 is taken with 0 or 3 bytes,
    // and group 9 shows that a tag outside group 0 needs no known shape. The lone 0x000F unit
    // carries no parameters.
    const Bytes stream =
        Concat({Units({0x000E, 0, 0, 6, 1, 2}), Bytes{0xAB, 0xCD}, Units({'x', 0x000F}),
                Units({0x000E, 0, 1, 2, 3, 0x000E, 0, 2, 2, 40}), Units({0x000E, 0, 3, 0, 0x000E, 0, 3, 3}),
                Bytes{1, 2, 3}, Units({0x000E, 0, 4, 0, 0x000E, 9, 9, 1}), Bytes{5}, Units({0})});
    platform::tf::MessageFileWriter writer;
    writer.Add("All", stream);
    const Bytes file = writer.Build();
    void* object = TFL_InitMessage(file.data(), static_cast<uint32_t>(file.size()));
    EXPECT_NE(object, nullptr);
    TFL_CloseMessage(object);
}

TEST_F(TextForge, ProjectNamesTagsByGroupAndTag) {
    platform::tf::ProjectFileWriter writer;
    // Added with tag 2 before tag 0, yet the file opens, although entries out of order are refused
    // below: the writer does the ordering.
    writer.Add(1, 2, "BossCritter");
    writer.Add(1, 0, "PlayerName");
    writer.Add(3, 0, "Other");
    const Bytes file = writer.Build();
    void* project = TFL_InitProject(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(TFL_GetTagName(project, 1, 2), "BossCritter");
    EXPECT_STREQ(TFL_GetTagName(project, 1, 0), "PlayerName");
    EXPECT_STREQ(TFL_GetTagName(project, 3, 0), "Other");
    EXPECT_EQ(TFL_GetTagName(project, 1, 1), nullptr);
    TFL_CloseProject(project);

    Bytes damaged = file;
    damaged.back() = 'x';  // the last name loses its terminator
    EXPECT_EQ(TFL_InitProject(damaged.data(), static_cast<uint32_t>(damaged.size())), nullptr);
    Bytes unordered = file;
    // Entries are 8 bytes each from offset 28. Swapping the first two puts tag 2 before tag 0 in
    // group 1, which breaks the ascending order.
    std::swap_ranges(unordered.begin() + 28, unordered.begin() + 36, unordered.begin() + 36);
    EXPECT_EQ(TFL_InitProject(unordered.data(), static_cast<uint32_t>(unordered.size())), nullptr);
    EXPECT_EQ(TFL_InitProject(file.data(), static_cast<uint32_t>(file.size() - 1)), nullptr);
}

TEST_F(TextForge, RefusesToWorkWithoutMemoryFunctions) {
    // Without an allocator even a good file must give null. SetUp installs the counting functions
    // again for the next test.
    TFL_SetMemFuncs(nullptr, nullptr);
    const Bytes file = Sample();
    EXPECT_EQ(TFL_InitMessage(file.data(), static_cast<uint32_t>(file.size())), nullptr);
}

}  // namespace
