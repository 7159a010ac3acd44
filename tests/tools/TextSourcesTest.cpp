// Every language carries every English message: a label missing from a translation shows up as
// a blank on screen, and a placeholder lost or renamed leaves a name or number unfilled. tfc
// checks each document's format; this checks the documents against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

const fs::path TextDir = fs::path(BB_SOURCE_DIR) / "assets" / "text";
const fs::path EnglishDir = TextDir / "En" / "English";

// Label -> the sorted placeholder names of its text.
using Messages = std::map<std::string, std::vector<std::string>>;

// A carriage return counts as blank because getline leaves it at the end of a CRLF line. All-blank
// text returns early, since substr from npos would throw.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A file that cannot be opened gives an empty map, just as an empty file does. Of two lines with
// the same label the later one wins.
Messages ReadMessages(const fs::path& path) {
    Messages messages;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string trimmed = Trim(line);
        const auto equals = trimmed.find('=');
        // The empty test comes before front(), which is undefined on an empty string. A comment is
        // skipped even when it holds an equals sign.
        if (trimmed.empty() || trimmed.front() == '#' || equals == std::string::npos) continue;
        const std::string text = trimmed.substr(equals + 1);
        std::vector<std::string> names;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;  // an escaped character, "\{" included, is plain text
            } else if (text[i] == '{') {
                const auto close = text.find('}', i);
                // With no closing brace left, no later placeholder can be complete either, so the
                // scan ends and keeps the names found so far.
                if (close == std::string::npos) break;
                names.push_back(text.substr(i + 1, close - i - 1));
                // The loop's own step then moves past the brace. For "{Name}" at 0, close is 5 and
                // the name is the 4 characters from 1.
                i = close;
            }
        }
        // Word order differs between languages, so the order of the names must not count. Repeats
        // stay in the list: a name used twice in English has to appear twice in the translation.
        std::sort(names.begin(), names.end());
        messages[Trim(trimmed.substr(0, equals))] = names;
    }
    return messages;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const auto& name : names) joined += "{" + name + "}";
    return joined.empty() ? "none" : joined;
}

// The translated language folders, <Folder>/<Language>.
std::vector<fs::path> LanguageDirs() {
    std::vector<fs::path> dirs;
    for (const auto& folder : fs::directory_iterator(TextDir)) {
        if (!folder.is_directory() || folder.path().filename() == "En") continue;
        for (const auto& language : fs::directory_iterator(folder.path()))
            if (language.is_directory()) dirs.push_back(language.path());
    }
    // Directory order is unspecified; sorting keeps failures in the same order from run to run.
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

TEST(TextSourcesTest, EveryLanguageHasEveryEnglishMessageWithItsPlaceholders) {
    const auto languages = LanguageDirs();
    // Adding or removing a language folder means changing this number. Without the check a lost
    // folder would simply go unexamined.
    ASSERT_EQ(languages.size(), 11u);
    size_t documents = 0;
    for (const auto& entry : fs::directory_iterator(EnglishDir)) {
        if (entry.path().extension() != ".txt") continue;
        ++documents;
        const Messages english = ReadMessages(entry.path());
        ASSERT_FALSE(english.empty()) << entry.path();
        for (const auto& language : languages) {
            const fs::path translated = language / entry.path().filename();
            const std::string where = language.filename().string() + "/" + entry.path().filename().string();
            if (!fs::exists(translated)) {
                // The failure is recorded and the loop goes on, so one run lists all the missing
                // documents and labels.
                ADD_FAILURE() << where << " is missing";
                continue;
            }
            const Messages messages = ReadMessages(translated);
            for (const auto& [label, names] : english) {
                const auto found = messages.find(label);
                if (found == messages.end()) {
                    ADD_FAILURE() << where << ": no " << label;
                } else if (found->second != names) {
                    ADD_FAILURE() << where << ": " << label << " has placeholders " << Joined(found->second)
                                  << ", English has " << Joined(names);
                }
            }
            // The reverse check finds labels left in a translation after English dropped or
            // renamed them.
            for (const auto& [label, names] : messages)
                if (!english.contains(label)) ADD_FAILURE() << where << ": " << label << " is not an English label";
        }
    }
    EXPECT_GT(documents, 30u);
}

TEST(TextSourcesTest, ReadsPlaceholdersButNotEscapedBraces) {
    const fs::path path = fs::temp_directory_path() / "text_sources_test.txt";
    {
        std::ofstream out(path);
        out << "# a comment = not a message\n\nGreeting = Hi {Name}, you are {Age} \\{not this\\}\nPlain=text\n";
    }
    const Messages messages = ReadMessages(path);
    fs::remove(path);
    ASSERT_EQ(messages.size(), 2u);
    // Sorted, so Age comes before Name although the text uses Name first.
    EXPECT_EQ(messages.at("Greeting"), (std::vector<std::string>{"Age", "Name"}));
    EXPECT_TRUE(messages.at("Plain").empty());
}

}  // namespace
