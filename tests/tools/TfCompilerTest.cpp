/*
 * Compiles small message sources, held in strings or in a temporary folder, and checks the bytes,
 * errors and files that come out. Good markup makes a round trip: it is compiled, opened again
 * through the TFL_ functions and compared unit by unit, and the project built afterwards must give
 * the placeholder its name back by number. Bad lines must yield errors with file and line, and no
 * bytes. The tree tests work on disk, where sources lie as folder, language and document and a
 * single refused one keeps the output folder from being made.
 */
#include "tools/tfc/TfCompiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tf/TextForge.h"
#include "platform/tf/TfFormat.h"

namespace {
using Units = std::vector<uint16_t>;

// Closes the message when the test's scope ends, also when a failed ASSERT returns early. Do not
// copy it: both copies would close the same object.
struct Message {
    void* object = nullptr;
    ~Message() { TFL_CloseMessage(object); }
};

// The offset CheckStream reports is taken as the stream's length in bytes. It includes the
// terminator, which is why the expected lists below end in 0.
Units StreamUnits(const void* stream) {
    const auto* bytes = static_cast<const uint8_t*>(stream);
    const size_t size = platform::tf::CheckStream(bytes, 1 << 20).offset;
    Units units;
    for (size_t i = 0; i + 1 < size; i += 2) units.push_back(platform::tf::ReadU16(bytes + i));
    return units;
}

class TfCompilerTest : public ::testing::Test {
protected:
    // The library gets its allocator here, before a test body opens a message or project.
    void SetUp() override {
        TFL_SetMemFuncs([](int32_t size) { return std::malloc(static_cast<size_t>(size)); },
                        [](void* p) { std::free(p); });
    }
};

TEST_F(TfCompilerTest, CompilesMarkupIntoTheMessageStream) {
    tools::TfCompiler compiler;
    // The source mixes in what must leave no trace in the output: a byte order mark, a comment, a
    // blank line and one CRLF ending.
    const auto document = compiler.CompileDocument(
        "\xEF\xBB\xBF# greeting texts\n"
        "\n"
        "Hello = Hi {PlayerName}!\\nRuns \\[{Count}\\]\r\n"
        "Colour = a[color=#FA3C3C]b[/color][color=#01020304]c[/color]\n"
        "Ruby=[ruby=\xE3\x81\x8B]\xE8\x8A\xB1[/ruby][font=2][size=30][page]\n"
        "Emoji = \xF0\x9F\x98\x80\n",
        "Doc.txt");
    ASSERT_TRUE(document.errors.empty()) << document.errors.front();
    // Labels keep their source order, and a label's position is the index passed to TFL_GetText
    // below.
    EXPECT_EQ(document.labels, (std::vector<std::string>{"Hello", "Colour", "Ruby", "Emoji"}));
    // Placeholders are numbered from 0 in the order they are first met.
    EXPECT_EQ(compiler.Placeholders().at("PlayerName"), 0);
    EXPECT_EQ(compiler.Placeholders().at("Count"), 1);

    Message message{TFL_InitMessage(document.bytes.data(), static_cast<uint32_t>(document.bytes.size()))};
    ASSERT_NE(message.object, nullptr);
    // A tag is 0xE, its group, its number and the size of its parameters in bytes. {PlayerName} is
    // group 1, number 0, with no parameters: 0xE, 1, 0, 0.
    EXPECT_EQ(StreamUnits(TFL_GetText(message.object, 0)),
              (Units{'H', 'i', ' ', 0xE, 1, 0, 0, '!', '\n', 'R', 'u', 'n', 's', ' ', '[', 0xE, 1, 1, 0, ']', 0}));
    // Colour bytes are stored in the order red, green, blue, alpha and read back as little-endian
    // units: #FA3C3C gains alpha FF, so FA 3C 3C FF becomes 0x3CFA, 0xFF3C. A size of 0 closes the
    // span.
    EXPECT_EQ(StreamUnits(TFL_GetText(message.object, 1)),
              (Units{'a', 0xE, 0, 3, 4,      0x3CFA, 0xFF3C, 'b', 0xE, 0, 3, 0,
                     0xE, 0,   3, 4, 0x0201, 0x0403, 'c',    0xE, 0,   3, 0, 0}));
    // The ruby tag has 6 bytes of parameters: a base length of 1 unit, a reading length of 2 bytes
    // and the reading itself. The base follows as ordinary text.
    EXPECT_EQ(StreamUnits(TFL_GetText(message.object, 2)),
              (Units{0xE, 0, 0, 6, 1, 2, 0x304B, 0x82B1, 0xE, 0, 1, 2, 2, 0xE, 0, 2, 2, 30, 0xE, 0, 4, 0, 0}));
    // U+1F600 lies beyond 16 bits, so it takes a surrogate pair.
    EXPECT_EQ(StreamUnits(TFL_GetText(message.object, 3)), (Units{0xD83D, 0xDE00, 0}));

    // Built after the document, since compiling is what collects the placeholder names.
    const auto project = compiler.BuildProject();
    void* names = TFL_InitProject(project.data(), static_cast<uint32_t>(project.size()));
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(TFL_GetTagName(names, platform::tf::PlaceholderGroup, 1), "Count");
    TFL_CloseProject(names);
}

TEST_F(TfCompilerTest, RefusesWhatWouldBreakTheReaderWithFileAndLine) {
    struct Case {
        std::string line;
        std::string fragment;
    };
    // Strings with an embedded NUL pass their length, or they would end at it: "A = nul", the NUL
    // and "here" make 12. The literal with \x0E before "b" is split because b would be read as
    // another hex digit.
    const Case cases[] = {
        {"A = one\nA = two", "Doc.txt:2: duplicate label \"A\" (first on line 1)"},
        {std::string(256, 'L') + " = long", "Doc.txt:1: label longer than 255 bytes"},
        {"A = [color=#FF0000]open", "Doc.txt:1: unbalanced colour span"},
        {"A = close[/color]", "Doc.txt:1: unbalanced colour span"},
        {"A = [color=#FF0000][color=#00FF00]x[/color]", "Doc.txt:1: a colour span opens inside another"},
        {"A = [color=red]x[/color]", "Doc.txt:1: a colour is"},
        {std::string("A = nul\0here", 12), "Doc.txt:1: U+0000 may not appear in text"},
        {"A = shift\x0Eout", "Doc.txt:1: U+000E may not appear in text"},
        {"A = shift\x0Fin", "Doc.txt:1: U+000F may not appear in text"},
        {"A = [bold]x", "Doc.txt:1: unknown system tag \"[bold]\""},
        {"A = [size=big]", "Doc.txt:1: unknown system tag"},
        {"A = {Not closed", "Doc.txt:1: a placeholder is"},
        {"A = {Bad name}", "Doc.txt:1: a placeholder is"},
        {"A = stray }", "Doc.txt:1: unescaped \"}\""},
        {"A = bad \\q", "Doc.txt:1: unknown escape"},
        {"A = \xC3\x28", "Doc.txt:1: text is not valid UTF-8"},
        {"\n\nno equals sign", "Doc.txt:3: expected \"Label = text\""},
        {"Bad label = x", "Doc.txt:1: label \"Bad label\" may hold only"},
        {"A = [ruby=x]base", "Doc.txt:1: \"[ruby=...]\" is never closed"},
        {std::string("A = [ruby=a\0b]base[/ruby]", 25), "Doc.txt:1: U+0000 may not appear in a ruby reading"},
        {"A = [ruby=a\x0E"
         "b]base[/ruby]",
         "Doc.txt:1: U+000E may not appear in a ruby reading"},
        {"A = [ruby=r]" + std::string(70000, 'x') + "[/ruby]",
         "Doc.txt:1: a ruby base is 70000 units long; at most 65535"},
    };
    for (const Case& c : cases) {
        // A new compiler for each case, so no labels or placeholders carry over from the one
        // before.
        tools::TfCompiler compiler;
        const auto document = compiler.CompileDocument(c.line, "Doc.txt");
        ASSERT_FALSE(document.errors.empty()) << c.line;
        // Fragments are matched anywhere in the first error, so they may stop before its end.
        EXPECT_NE(document.errors.front().find(c.fragment), std::string::npos) << document.errors.front();
        EXPECT_TRUE(document.bytes.empty());
    }
}

TEST_F(TfCompilerTest, ReportsEveryRefusedLineOfADocument) {
    tools::TfCompiler compiler;
    const auto document = compiler.CompileDocument("A = [x]\nB = fine\nC = [/color]\n", "Doc.txt");
    ASSERT_EQ(document.errors.size(), 2u);
    EXPECT_NE(document.errors[0].find("Doc.txt:1:"), std::string::npos);
    EXPECT_NE(document.errors[1].find("Doc.txt:3:"), std::string::npos);
}

TEST_F(TfCompilerTest, ABaseOfExactly65535UnitsFits) {
    tools::TfCompiler compiler;
    const auto document = compiler.CompileDocument("A = [ruby=r]" + std::string(65535, 'x') + "[/ruby]", "Doc.txt");
    // 65535 is the most a 16-bit base length can hold. The streamed front() is evaluated only if
    // the check fails, so it is not called on an empty list.
    EXPECT_TRUE(document.errors.empty()) << document.errors.front();
}

// Control bytes in a line are shown escaped, so an error is printed whole and later ones follow.
TEST_F(TfCompilerTest, ErrorsQuoteControlBytesEscaped) {
    tools::TfCompiler compiler;
    const auto document =
        compiler.CompileDocument(std::string("A\0B = x\nC = [bo\0gus]\nD = ok\nE = [/color]", 40), "Doc.txt");
    ASSERT_EQ(document.errors.size(), 3u);
    EXPECT_NE(document.errors[0].find("label \"A\\x00B\" may hold only"), std::string::npos) << document.errors[0];
    EXPECT_NE(document.errors[1].find("\"[bo\\x00gus]\""), std::string::npos) << document.errors[1];
    EXPECT_NE(document.errors[2].find("Doc.txt:4:"), std::string::npos);
    // A raw NUL would cut the message short wherever it is printed as a C string.
    for (const std::string& error : document.errors) EXPECT_EQ(error.find('\0'), std::string::npos);
}

class TfCompilerTreeTest : public TfCompilerTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the allocator must be set by calling it
        // explicitly.
        TfCompilerTest::SetUp();
        // The test's name is part of the folder, which keeps tests of this fixture out of each
        // other's files. Remains of an interrupted run are removed before starting.
        root = std::filesystem::temp_directory_path() /
               ("tfc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) {
        const auto path = root / "src" / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line endings as given. The temporary stream closes at the end of the
        // statement, so the file is complete before it is compiled.
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path root;
};

TEST_F(TfCompilerTreeTest, WritesMessageFilesProjectAndRevision) {
    Write("En/English/Play.txt", "Boss = {BossCritter} appears!\n");
    Write("Ja/Japanese/Play.txt", "Boss = {BossCritter}\n");
    tools::TfCompiler compiler;
    ASSERT_TRUE(compiler.CompileTree(root / "src", root / "out"));
    EXPECT_TRUE(std::filesystem::exists(root / "out/En/English/Play.tfbt.bytes"));
    EXPECT_TRUE(std::filesystem::exists(root / "out/Ja/Japanese/Play.tfbt.bytes"));
    EXPECT_TRUE(std::filesystem::exists(root / "out/VQWRTZJD.tfbp.bytes"));
    std::ifstream revision(root / "out/tf_revision.txt");
    std::string text;
    std::getline(revision, text);
    // rfind with position 0 tests for a prefix. The 19 characters are "tf-" and 16 more.
    EXPECT_EQ(text.rfind("tf-", 0), 0u);
    EXPECT_EQ(text.size(), 19u);
}

TEST_F(TfCompilerTreeTest, WritesNothingWhenAnySourceIsRefused) {
    Write("En/English/Good.txt", "A = fine\n");
    Write("En/English/Bad.txt", "A = [color=#FF0000]never closed\n");
    tools::TfCompiler compiler;
    const platform::Status status = compiler.CompileTree(root / "src", root / "out");
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("Bad.txt:1:"), std::string::npos);
    // Good.txt compiles, yet nothing of it may reach the disk, so writing has to wait until all
    // sources are accepted.
    EXPECT_FALSE(std::filesystem::exists(root / "out"));
}

TEST_F(TfCompilerTreeTest, MisplacedSourcesAreReportedNotSkipped) {
    Write("En/English/Play.txt", "A = fine\n");
    Write("README.txt", "not a document\n");
    Write("En/Play.txt", "A = one folder too few\n");
    Write("En/English/Extra/Play.txt", "A = one folder too many\n");
    Write("En/English/Play.md", "A = another extension\n");
    tools::TfCompiler compiler;
    const platform::Status status = compiler.CompileTree(root / "src", root / "out");
    ASSERT_FALSE(status);
    // One status must name all four misplaced files, not just the first.
    for (const char* misplaced : {"README.txt", "En/Play.txt", "Extra/Play.txt", "Play.md"})
        EXPECT_NE(status.error().find(std::string(misplaced) + ": not a message source"), std::string::npos)
            << status.error();
    EXPECT_FALSE(std::filesystem::exists(root / "out"));
}

TEST_F(TfCompilerTreeTest, OutputsOfDeletedSourcesAreRemoved) {
    Write("En/English/Play.txt", "A = one\n");
    Write("En/English/Gone.txt", "A = two\n");
    Write("Fr/French/Gone.txt", "A = deux\n");
    ASSERT_TRUE(tools::TfCompiler().CompileTree(root / "src", root / "out"));
    ASSERT_TRUE(std::filesystem::exists(root / "out/Fr/French/Gone.tfbt.bytes"));
    std::filesystem::remove(root / "src/En/English/Gone.txt");
    std::filesystem::remove_all(root / "src/Fr");
    // The second run uses a new compiler on the same output folder, so stale files must be found
    // from what is on disk. Fr goes as a whole once its last source is gone.
    ASSERT_TRUE(tools::TfCompiler().CompileTree(root / "src", root / "out"));
    EXPECT_TRUE(std::filesystem::exists(root / "out/En/English/Play.tfbt.bytes"));
    EXPECT_FALSE(std::filesystem::exists(root / "out/En/English/Gone.tfbt.bytes"));
    EXPECT_FALSE(std::filesystem::exists(root / "out/Fr"));
    EXPECT_TRUE(std::filesystem::exists(root / "out/tf_revision.txt"));
}

}  // namespace
