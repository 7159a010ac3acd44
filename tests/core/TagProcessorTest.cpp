/*
 * Feeds hand-built tag streams to a TagProcessor and compares the rich text that comes out. The
 * fixture serves a small project file through a static resource hook, and each processor reads its
 * custom tag names from it. A stream is a run of 16-bit units ended by 0, in which 0xE opens a tag
 * with group, id and parameter byte count, and 0xF stands alone. Whether a colour run is open is
 * kept in the processor between calls, so the order of streams matters wherever one processor is
 * reused.
 */
#include "core/text/TagProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/UtilText.h"
#include "platform/tf/ProjectFileWriter.h"
#include "tests/platform/tf/StreamBytes.h"

namespace {
using namespace Norvale::TextForge::Lib;
using tf_testing::Bytes;
using tf_testing::Concat;
using tf_testing::Units;

class TagProcessorTest : public ::testing::Test {
protected:
    // Names two custom tags, (1, 0) and (2, 5), and installs the hook before any processor exists.
    // Keys other than "prj" get an empty buffer.
    void SetUp() override {
        platform::tf::ProjectFileWriter writer;
        writer.Add(1, 0, "BossCritter");
        writer.Add(2, 5, "PlayerName");
        project = writer.Build();
        BinLibtfFileBase::SetLoadResourceFunc([this](std::string_view key) {
            return key == "prj" ? BinLibtfFileBase::CopyToBuffer(project) : ResourceBuffer{};
        });
    }
    // The hook is static and captures this fixture, so it must go before the fixture does.
    void TearDown() override { BinLibtfFileBase::SetLoadResourceFunc({}); }

    // Read by the hook whenever a processor loads its project, so it has to outlive SetUp.
    Bytes project;
};

TEST_F(TagProcessorTest, TurnsStreamsIntoRichText) {
    core::TagProcessor processor("prj");
    ASSERT_TRUE(processor.ProjectFile().IsFileLoaded());
    const Bytes red = Bytes{0xFF, 0x00, 0x00, 0xFF};
    struct Case {
        const char* name;
        Bytes stream;
        std::string text;
    };
    // One processor runs the whole table. The odd-byte colour case leaves its run open, so a
    // colour case placed after it would begin with a closing tag.
    const Case cases[] = {
        {"starts with the end", Units({0, 'x', 0}), ""},
        {"colour run", Concat({Units({'A', 0xE, 0, 3, 4}), red, Units({'B', 0xE, 0, 3, 0, 'C', 0})}),
         "A<color=#FF0000FF>B</color>C"},
        {"colour index opens with no colour", Concat({Units({0xE, 0, 3, 2, 7, 'x', 0xE, 0, 3, 0, 0})}),
         "<color=#00000000>x</color>"},
        {"colour with an odd byte count", Concat({Units({0xE, 0, 3, 3}), Bytes{1, 2, 3}, Units({'x', 0})}),
         "<color=#00000000>x"},
        {"custom tag by project name", Units({'H', 'i', ' ', 0xE, 1, 0, 0, '!', 0}), "Hi {BossCritter}!"},
        {"custom tag with odd parameters", Concat({Units({0xE, 2, 5, 3}), Bytes{9, 8, 7}, Units({'.', 0})}),
         "{PlayerName}."},
        {"custom tag missing from the project", Units({0xE, 4, 4, 0, 'x', 0}), "{}x"},
        {"ruby, font, size and page break leave nothing",
         Concat({Units({0xE, 0, 0, 6, 1, 2}), Bytes{0xAB, 0xCD}, Units({'k', 0xE, 0, 1, 2, 1, 0xE, 0, 2, 2, 30}),
                 Units({0xE, 0, 4, 0, 'm', 0})}),
         "km"},
        {"tag end is one unit", Units({'a', 0xF, 'b', 0xF, 0}), "ab"},
        {"tag without parameters", Units({0xE, 0, 4, 0, 'z', 0}), "z"},
        {"surrogate pair", Units({0xD83D, 0xDE00, 0}), "\xF0\x9F\x98\x80"},
        {"lone surrogate", Units({0xDE00, 'a', 0}),
         "\xEF\xBF\xBD"
         "a"},
        {"non-ASCII", Units({0x0E01, 0x65E5, 0}), "\xE0\xB8\x81\xE6\x97\xA5"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(processor.Process(c.stream.data(), c.stream.size())) << c.name;
        EXPECT_EQ(processor.GetProcessedText(), c.text) << c.name;
    }
}

// Both tags resolve to {BossCritter}, and one replacement fills every occurrence, braces included,
// though the key is given without them.
TEST_F(TagProcessorTest, PlaceholderIsFilledByReplaceText) {
    core::TagProcessor processor("prj");
    const Bytes stream = Units({0xE, 1, 0, 0, ' ', 0xE, 1, 0, 0, 0});
    ASSERT_TRUE(processor.Process(stream.data(), stream.size()));
    EXPECT_EQ(Util::GetReplaceText(processor.GetProcessedText(), "BossCritter", "Fizzlet"), "Fizzlet Fizzlet");
}

TEST_F(TagProcessorTest, RefusesStreamsItCannotParse) {
    core::TagProcessor processor("prj");
    // Group 0 holds the system tags, and id 7 is not among those handled. The error text is
    // compared whole, with the id at its end.
    const Bytes unknown = Units({'a', 0xE, 0, 7, 0, 'b', 0});
    const platform::Status status = processor.Process(unknown.data(), unknown.size());
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "Unkwon System Tag ID : 7");

    // The tag announces 10 parameter bytes but only two units, 4 bytes, follow.
    const Bytes truncated = Units({'a', 0xE, 1, 0, 10, 'b', 0});
    EXPECT_FALSE(processor.Process(truncated.data(), truncated.size()));
    const Bytes noEnd = Units({'a', 'b'});
    EXPECT_FALSE(processor.Process(noEnd.data(), noEnd.size()));
    // The terminator is present here, so it is the font tag's single parameter byte, where the
    // accepted one has two, that causes the refusal.
    const Bytes shortFont = Concat({Units({0xE, 0, 1, 1}), Bytes{1}, Units({0})});
    EXPECT_FALSE(processor.Process(shortFont.data(), shortFont.size()));
}

TEST_F(TagProcessorTest, AnOpenColourRunCarriesOverToTheNextMessage) {
    core::TagProcessor processor("prj");
    const Bytes odd = Concat({Units({'A', 0xE, 0, 3, 4}), Bytes{1, 2, 3, 4}, Units({'B', 0})});
    ASSERT_TRUE(processor.Process(odd.data(), odd.size()));
    EXPECT_EQ(processor.GetProcessedText(), "A<color=#01020304>B");
    // With a run still open, the first colour tag closes it despite its four colour bytes, and the
    // second, which has none, opens a new run with zero colour.
    const Bytes next = Concat({Units({0xE, 0, 3, 4}), Bytes{0xFA, 0x3C, 0x3C, 0xFF}, Units({'X', 0xE, 0, 3, 0, 0})});
    ASSERT_TRUE(processor.Process(next.data(), next.size()));
    EXPECT_EQ(processor.GetProcessedText(), "</color>X<color=#00000000>");
    // Still open after two tags; one more closes it, and the next message opens its run again.
    const Bytes closing = Concat({Units({0xE, 0, 3, 0, 'C', 0})});
    ASSERT_TRUE(processor.Process(closing.data(), closing.size()));
    EXPECT_EQ(processor.GetProcessedText(), "</color>C");
    ASSERT_TRUE(processor.Process(next.data(), next.size()));
    EXPECT_EQ(processor.GetProcessedText(), "<color=#FA3C3CFF>X</color>");
}

}  // namespace
