/*
 * Turns label-and-text source files into binary message files, a project file naming the
 * placeholders, and a revision text. CompileTree lists and sorts the sources, and CompileDocument
 * handles each one line by line, with a fresh TextCompiler encoding every message into UTF-16
 * units and tags through StreamBuilder. The placeholder table is shared by all documents of one
 * compiler and grows as texts are compiled, so the project file can be built only after the last
 * document. Errors are gathered across lines and files, and output starts only when there are
 * none. Stale message files are removed last, after every write has succeeded.
 */
#include "tools/tfc/TfCompiler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/Utf8.h"
#include "platform/tf/MessageFileWriter.h"
#include "platform/tf/ProjectFileWriter.h"
#include "platform/tf/TfFormat.h"

namespace tools {
namespace tf = platform::tf;
namespace {

// Plain ASCII ranges keep the answer independent of the locale and false for every byte of a
// multi-byte UTF-8 character.
bool IsLabelChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Narrower than a label: "-" and "." are refused in placeholder names.
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Strips only spaces and tabs; a carriage return is already gone because ForEachLine removes it.
// Text that is all blanks gives an empty view.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Gives -1 for anything that is not a hex digit, which OpenColor uses as its validity test before
// it computes a byte.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts decimal digits only, with no sign or blanks, and leaves value untouched on failure.
// "65535" passes, "65536" is refused, and "00012" gives 12.
bool ParseNumber(std::string_view text, uint16_t& value) {
    // Five digits are enough for any u16 and keep the sum at 99999 or less, far from overflowing
    // the 32-bit accumulator.
    if (text.empty() || text.size() > 5) return false;
    uint32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    if (number > 0xFFFF) return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// Collects a message as little-endian 16-bit units. Every caller passes tag parameters of even
// length, so the units after a tag stay on two-byte boundaries.
class StreamBuilder {
public:
    // Low byte first: 0x1234 is stored as 34 12.
    void Unit(uint16_t unit) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    void CodePoint(uint32_t codePoint) {
        if (codePoint < 0x10000) {
            Unit(static_cast<uint16_t>(codePoint));
        } else {
            // Above the 16-bit range a character becomes a surrogate pair. U+1F600 leaves 0xF600,
            // whose top bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            codePoint -= 0x10000;
            Unit(static_cast<uint16_t>(0xD800 + (codePoint >> 10)));
            Unit(static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    // Writes four header units (marker, group, tag, parameter size in bytes) and then the raw
    // parameters. The size is cast to u16, so a caller must keep params within 65535 bytes;
    // OpenRuby, the only one with parameters of varying length, checks this first.
    void Tag(uint16_t group, uint16_t tag, const std::vector<uint8_t>& params) {
        Unit(tf::UnitShiftOut);
        Unit(group);
        Unit(tag);
        Unit(static_cast<uint16_t>(params.size()));
        bytes.insert(bytes.end(), params.begin(), params.end());
    }
    std::vector<uint8_t> bytes;
};

// Same low-byte-first order as StreamBuilder::Unit, for parameters that are built before their tag
// is written.
std::vector<uint8_t> U16Params(uint16_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

// The text of a source line for an error message: bytes a terminal would not show (a NUL,
// control bytes, broken UTF-8) are written as \xNN, so the message stays whole and readable.
std::string Printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const platform::Utf8::Step step = platform::Utf8::Next(text, i);
        if (step.valid && step.codePoint >= 0x20 && step.codePoint != 0x7F) {
            out.append(text.substr(i, step.length));
        } else {
            // Only single-byte characters or one byte of a broken sequence get here, so text[i] is
            // all there is to show. Four characters and the terminator fit the buffer.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(text[i])));
            out += hex;
        }
        // After a broken sequence the scan moves on by one byte, so the bytes behind it are each
        // judged again.
        i += step.valid ? step.length : 1;
    }
    return out;
}

// Units the reader takes as the end of a stream or as tag markers.
std::string ForbiddenCodePoint(uint32_t codePoint, const char* where) {
    // An empty result means the code point is allowed, so callers can assign it straight to
    // error_.
    if (codePoint != tf::UnitEnd && codePoint != tf::UnitShiftOut && codePoint != tf::UnitShiftIn) return {};
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return std::string(name) + " may not appear in " + where;
}

constexpr uint32_t MaxUnits = 0xFFFF;  // a u16 count field

// "Label = text" split at the first "=", both sides trimmed (the text only at its start).
struct SourceLine {
    std::string label;
    std::string_view text;
};

platform::Result<SourceLine> SplitLine(std::string_view line) {
    // Only the first "=" splits, so "A = B = C" has the label "A" and the text "B = C".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return platform::Error{"expected \"Label = text\""};
    // The label is copied but the text stays a view into the source, which must outlive the
    // returned SourceLine.
    SourceLine split{std::string(Trim(line.substr(0, equals))), line.substr(equals + 1)};
    // For a text of blanks only, the search gives npos and the minimum with the size removes
    // everything. Trailing blanks are kept as part of the message.
    split.text.remove_prefix(std::min(split.text.find_first_not_of(" \t"), split.text.size()));
    return split;
}

// Why a label cannot be used; empty when it can.
std::string CheckLabel(const std::string& label, const std::map<std::string, int, std::less<>>& firstLine) {
    // The duplicate test comes last, so it can quote the label as it is: by then it is known to
    // hold only printable ASCII.
    if (label.empty()) return "missing label";
    if (label.size() > tf::MaxLabelLength) return "label longer than 255 bytes";
    if (!std::all_of(label.begin(), label.end(), IsLabelChar))
        return "label \"" + Printable(label) + "\" may hold only letters, digits, \"_\", \"-\" and \".\"";
    if (const auto seen = firstLine.find(label); seen != firstLine.end())
        return "duplicate label \"" + label + "\" (first on line " + std::to_string(seen->second) + ")";
    return {};
}

// Compiles the text of one message into its stream, stopping at the first error.
class TextCompiler {
public:
    // Use one object per message: Compile neither clears the stream nor resets the span flags.
    // Only the placeholder table carries over from message to message.
    explicit TextCompiler(std::map<std::string, uint16_t>& placeholders) : placeholders_(placeholders) {}

    platform::Result<std::vector<uint8_t>> Compile(std::string_view text) {
        text_ = text;
        // Each step looks at one byte and hands over to a method that either moves i_ past what it
        // consumed or sets error_. The special characters are ASCII and so never occur inside a
        // multi-byte character.
        for (i_ = 0; i_ < text_.size() && error_.empty();) {
            const char c = text_[i_];
            if (c == '\\') {
                Escape();
            } else if (c == '{') {
                Placeholder();
            } else if (c == '}' || c == ']') {
                error_ = std::string("unescaped \"") + c + "\" (write \"\\" + c + "\")";
            } else if (c == '[') {
                SystemTag();
            } else {
                PlainText();
            }
        }
        // Spans must close within their own message. These checks wait for the end of the text and
        // do not replace an earlier error.
        if (error_.empty() && colorOpen_) error_ = "unbalanced colour span: \"[color=...]\" is never closed";
        if (error_.empty() && rubyOpen_) error_ = "\"[ruby=...]\" is never closed";
        if (!error_.empty()) return platform::Error{error_};
        // Written for an empty text too, so a line such as "Label =" gives a valid stream holding
        // just the end unit.
        stream_.Unit(tf::UnitEnd);
        return std::move(stream_.bytes);
    }

private:
    void Escape() {
        // Checked first because the code below reads the byte after the backslash.
        if (i_ + 1 >= text_.size()) {
            error_ = "a \"\\\" ends the text";
            return;
        }
        const char escaped = text_[i_ + 1];
        if (escaped == 'n') {
            stream_.Unit(0x000A);
        } else if (escaped == '\\' || escaped == '{' || escaped == '}' || escaped == '[' || escaped == ']') {
            stream_.Unit(static_cast<uint8_t>(escaped));
        } else {
            error_ = "unknown escape \"\\" + Printable(text_.substr(i_ + 1, 1)) + "\"";
            return;
        }
        // Each accepted escape writes exactly one unit, and escapes are allowed in a ruby base, so
        // they count towards its length.
        rubyBaseUnits_ += 1;
        i_ += 2;
    }

    void Placeholder() {
        const size_t close = text_.find('}', i_);
        const std::string_view name = close == std::string_view::npos ? std::string_view{}
                                                                      : text_.substr(i_ + 1, close - i_ - 1);
        // The first "}" ends the name, with no escapes inside. A missing "}", an empty "{}" and a
        // bad character share one message.
        if (close == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
            error_ = "a placeholder is \"{Name}\" with letters, digits and \"_\"";
            return;
        }
        if (rubyOpen_) {
            error_ = "a ruby base holds only plain text";
            return;
        }
        // The id is the table size before the insertion: the first new name gets 0, the next 1,
        // and a known name keeps its id. Ids therefore follow the order in which texts are
        // compiled.
        auto [entry, added] = placeholders_.try_emplace(std::string(name), static_cast<uint16_t>(placeholders_.size()));
        // Ids 0 to 65535 fit the u16 tag field, so 65536 names are accepted and one more is an
        // error.
        if (added && placeholders_.size() > 0x10000) {
            error_ = "too many placeholder names";
            return;
        }
        stream_.Tag(tf::PlaceholderGroup, entry->second, {});
        i_ = close + 1;
    }

    void SystemTag() {
        // The first "]" ends the tag, so a ruby reading cannot contain one; escapes are not
        // interpreted inside a tag.
        const size_t close = text_.find(']', i_);
        if (close == std::string_view::npos) {
            error_ = "unclosed \"[\"";
            return;
        }
        const std::string_view tag = text_.substr(i_ + 1, close - i_ - 1);
        uint16_t number = 0;
        if (tag.starts_with("color=")) {
            OpenColor(tag.substr(6));
        } else if (tag == "/color") {
            CloseColor();
        } else if (tag.starts_with("ruby=")) {
            OpenRuby(tag.substr(5));
        } else if (tag == "/ruby") {
            // For font and size, a number that does not parse makes the condition false, so
            // "[font=70000]" ends up reported as an unknown system tag.
            CloseRuby();
        } else if (tag.starts_with("font=") && ParseNumber(tag.substr(5), number)) {
            stream_.Tag(tf::SystemGroup, tf::TagFont, U16Params(number));
        } else if (tag.starts_with("size=") && ParseNumber(tag.substr(5), number)) {
            stream_.Tag(tf::SystemGroup, tf::TagSize, U16Params(number));
        } else if (tag == "page") {
            stream_.Tag(tf::SystemGroup, tf::TagPageBreak, {});
        } else {
            error_ = "unknown system tag \"[" + Printable(tag) + "]\"";
        }
        // "[/ruby]" has already cleared rubyOpen_ here, so this catches the other tags inside a
        // base. "[ruby=" is left out because a successful opening has just set the flag, and a
        // nested one has its own error.
        if (error_.empty() && rubyOpen_ && !tag.starts_with("ruby=")) error_ = "a ruby base holds only plain text";
        i_ = close + 1;
    }

    void OpenColor(std::string_view value) {
        // Drops the leading "#". The minimum matters for an empty value, where substr(1) would
        // throw.
        const std::string_view hex = value.substr(std::min<size_t>(value.size(), 1));
        if (value.empty() || value[0] != '#' || (hex.size() != 6 && hex.size() != 8) ||
            !std::all_of(hex.begin(), hex.end(), [](char h) { return HexValue(h) >= 0; })) {
            error_ = "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"";
        } else if (colorOpen_) {
            error_ = "a colour span opens inside another";
        } else {
            // Alpha starts at 0xFF and is overwritten only when eight digits are given: "#FF8000"
            // becomes FF 80 00 FF.
            std::vector<uint8_t> rgba{0, 0, 0, 0xFF};
            for (size_t k = 0; k < hex.size() / 2; ++k)
                rgba[k] = static_cast<uint8_t>(HexValue(hex[2 * k]) * 16 + HexValue(hex[2 * k + 1]));
            stream_.Tag(tf::SystemGroup, tf::TagColor, rgba);
            colorOpen_ = true;
        }
    }

    void CloseColor() {
        if (!colorOpen_) {
            error_ = "unbalanced colour span: \"[/color]\" closes nothing";
            return;
        }
        // A colour tag without parameters ends the span; the opening one carries four bytes.
        stream_.Tag(tf::SystemGroup, tf::TagColor, {});
        colorOpen_ = false;
    }

    // The ruby tag's parameters are the base length (filled in at "[/ruby]"), the reading's
    // length and the reading.
    void OpenRuby(std::string_view readingText) {
        // The reading is encoded apart from the message because its byte length has to precede it
        // in the parameters.
        StreamBuilder reading;
        for (size_t k = 0; k < readingText.size() && error_.empty();) {
            const platform::Utf8::Step step = platform::Utf8::Next(readingText, k);
            if (!step.valid) {
                error_ = "text is not valid UTF-8";
            } else {
                error_ = ForbiddenCodePoint(step.codePoint, "a ruby reading");
                reading.CodePoint(step.codePoint);
            }
            k += step.length;
        }
        if (!error_.empty()) return;
        if (rubyOpen_) {
            error_ = "a ruby opens inside another";
        } else if (readingText.empty()) {
            error_ = "a ruby needs a reading";
        } else if (reading.bytes.size() + 4 > MaxUnits) {
            error_ = "a ruby reading is too long";
        } else {
            // The zero holds the place of the base length, which CloseRuby overwrites. That field
            // counts units, while the reading's length is in bytes.
            std::vector<uint8_t> params = U16Params(0);
            const auto count = U16Params(static_cast<uint16_t>(reading.bytes.size()));
            params.insert(params.end(), count.begin(), count.end());
            params.insert(params.end(), reading.bytes.begin(), reading.bytes.end());
            // Kept as an offset, since the vector may move its storage as the base text is
            // appended.
            rubyTagAt_ = stream_.bytes.size();
            stream_.Tag(tf::SystemGroup, tf::TagRuby, params);
            rubyOpen_ = true;
            // The counter also runs for text outside a ruby, so it has to start again here.
            rubyBaseUnits_ = 0;
        }
    }

    void CloseRuby() {
        if (!rubyOpen_) {
            error_ = "\"[/ruby]\" closes nothing";
            return;
        }
        // The base length is a u16 field; a longer base would wrap it silently.
        if (rubyBaseUnits_ > MaxUnits) {
            error_ = "a ruby base is " + std::to_string(rubyBaseUnits_) + " units long; at most 65535 fit";
            return;
        }
        // TagHeaderSize must match the bytes StreamBuilder::Tag writes before the parameters, or
        // this patches the wrong place. A base of three units outside the surrogate range is
        // stored as 03 00.
        stream_.bytes[rubyTagAt_ + tf::TagHeaderSize] = static_cast<uint8_t>(rubyBaseUnits_);
        stream_.bytes[rubyTagAt_ + tf::TagHeaderSize + 1] = static_cast<uint8_t>(rubyBaseUnits_ >> 8);
        rubyOpen_ = false;
    }

    void PlainText() {
        const platform::Utf8::Step step = platform::Utf8::Next(text_, i_);
        if (!step.valid) {
            error_ = "text is not valid UTF-8";
            return;
        }
        error_ = ForbiddenCodePoint(step.codePoint, "text");
        if (!error_.empty()) return;
        stream_.CodePoint(step.codePoint);
        // Counts UTF-16 units, not characters: a character above U+FFFF adds 2, matching what
        // CodePoint wrote.
        rubyBaseUnits_ += step.codePoint < 0x10000 ? 1 : 2;
        i_ += step.length;
    }

    // Belongs to the TfCompiler and is changed here as new names appear.
    std::map<std::string, uint16_t>& placeholders_;
    std::string_view text_;
    size_t i_ = 0;
    StreamBuilder stream_;
    // Empty means no error so far; a non-empty value stops the loop in Compile.
    std::string error_;
    bool colorOpen_ = false;
    bool rubyOpen_ = false;
    // Byte offset of the open ruby tag in stream_; meaningful only while rubyOpen_ is set.
    size_t rubyTagAt_ = 0;
    uint32_t rubyBaseUnits_ = 0;
};

// Calls visit(lineNumber, line) for every line, without its line break.
template <class Visit>
void ForEachLine(std::string_view source, Visit&& visit) {
    int lineNumber = 0;
    // With "<=" an empty source still gives one empty line, as does the end of a source that
    // finishes with a line break. Moving past lineEnd ends the loop after the last line.
    for (size_t lineStart = 0; lineStart <= source.size();) {
        size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = source.size();
        std::string_view line = source.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(++lineNumber, line);
    }
}

}  // namespace

TfCompiler::Document TfCompiler::CompileDocument(std::string_view source, std::string_view fileName) {
    Document document;
    tf::MessageFileWriter writer;
    std::map<std::string, int, std::less<>> firstLine;
    // A UTF-8 byte order mark would otherwise become part of the first label and make it invalid.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    ForEachLine(source, [&](int lineNumber, std::string_view line) {
        const auto fail = [&](const std::string& message) {
            // Records the error and lets the walk go on, so one run reports every bad line of the
            // document.
            document.errors.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + message);
        };
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') return;
        // Splits the untrimmed line, because trimmed has lost trailing blanks that belong to the
        // message.
        platform::Result<SourceLine> split = SplitLine(line);
        if (!split) return fail(split.error());
        if (std::string refused = CheckLabel(split->label, firstLine); !refused.empty()) return fail(refused);
        platform::Result<std::vector<uint8_t>> stream = TextCompiler(placeholders_).Compile(split->text);
        if (!stream) return fail(stream.error());
        // A label is registered only once its text has compiled, so a repeat of a label whose
        // first line failed is not reported as a duplicate.
        firstLine.emplace(split->label, lineNumber);
        document.labels.push_back(split->label);
        writer.Add(split->label, std::move(stream).value());
    });
    // On any error bytes stays empty, while labels still lists the lines that compiled.
    if (document.errors.empty()) document.bytes = writer.Build();
    return document;
}

std::vector<uint8_t> TfCompiler::BuildProject() const {
    tf::ProjectFileWriter writer;
    // The map is walked in name order, so the ids reach the writer out of numerical order.
    for (const auto& [name, id] : placeholders_) writer.Add(tf::PlaceholderGroup, id, name);
    return writer.Build();
}

namespace {

platform::Result<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return platform::Error{"cannot read " + path.string()};
    std::ostringstream content;
    // An empty file inserts nothing and yields an empty string, not an error.
    content << in.rdbuf();
    return content.str();
}

platform::Status WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    // The error code is not examined: if the folder could not be made, opening the file fails and
    // is reported below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check that follows also sees a failure of the last write.
    out.close();
    if (!out) return platform::Error{"cannot write " + path.string()};
    return platform::Status::Ok();
}

// The view borrows the vector's memory, so it may be used only while the vector lives.
std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Removes the message files under outDir that no source makes any more (a document deleted or
// renamed), and the folders that this leaves empty, so an existing build ships no stale text.
platform::Status RemoveStaleMessages(const std::filesystem::path& outDir, const std::set<std::filesystem::path>& made) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Paths are collected first and removed after the walk, because changing a folder while
    // iterating over it gives unspecified results.
    std::vector<fs::path> stale;
    std::vector<fs::path> folders;
    for (auto it = fs::recursive_directory_iterator(outDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The paths in made are relative to outDir as well, for example "en/ui/Menu.tfbt.bytes",
        // so the two can be compared directly.
        const fs::path relative = it->path().lexically_relative(outDir);
        if (it->is_directory()) {
            folders.push_back(it->path());
        } else if (relative.string().ends_with(TfCompiler::MessageSuffix) && !made.contains(relative)) {
            stale.push_back(it->path());
        }
    }
    if (ec) return platform::Error{"cannot list " + outDir.string() + ": " + ec.message()};
    for (const fs::path& path : stale)
        if (!fs::remove(path, ec) && ec) return platform::Error{"cannot remove " + path.string() + ": " + ec.message()};
    // Deepest first, so a folder emptied by its children's removal goes too.
    std::sort(folders.rbegin(), folders.rend());
    for (const fs::path& folder : folders)
        if (fs::is_empty(folder, ec)) fs::remove(folder, ec);
    return platform::Status::Ok();
}

}  // namespace

platform::Status TfCompiler::CompileTree(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> sources;
    std::vector<std::string> errors;
    for (auto it = std::filesystem::recursive_directory_iterator(sourceDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // A file anywhere else would silently give the app no texts for it.
        if (it.depth() != 2 || it->path().extension() != SourceSuffix) {
            errors.push_back(it->path().string() +
                             ": not a message source; sources are <language>/<folder>/<Document>" + SourceSuffix);
            continue;
        }
        sources.push_back(it->path().lexically_relative(sourceDir));
    }
    if (ec) return platform::Error{"cannot list " + sourceDir.string() + ": " + ec.message()};
    // Directory order is unspecified, and both placeholder ids and the revision depend on the
    // order of sources. Sorting makes the same tree give the same output.
    std::sort(sources.begin(), sources.end());
    std::sort(errors.begin(), errors.end());

    std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> outputs;
    uint64_t revision = 0xcbf29ce484222325ull;  // FNV-1a over every source's path and content
    const auto mix = [&revision](std::string_view bytes) {
        for (unsigned char b : bytes) revision = (revision ^ b) * 0x100000001b3ull;
        // The extra byte ends each piece, so the path "ab" with content "c" is not hashed as the
        // same bytes as "a" with "bc".
        revision = (revision ^ 0xFF) * 0x100000001b3ull;
    };
    for (const auto& relative : sources) {
        auto content = ReadFile(sourceDir / relative);
        if (!content) {
            errors.push_back(content.error());
            continue;
        }
        // The generic form uses forward slashes on every platform, so the revision does not depend
        // on the native separator.
        mix(relative.generic_string());
        mix(*content);
        Document document = CompileDocument(*content, (sourceDir / relative).string());
        errors.insert(errors.end(), document.errors.begin(), document.errors.end());
        auto out = relative;
        // Drops ".txt" and then appends the suffix to the file name: "en/ui/Menu.txt" becomes
        // "en/ui/Menu.tfbt.bytes".
        out.replace_extension();
        out += MessageSuffix;
        // A refused document is added with empty bytes, but the error check below returns before
        // anything is written.
        outputs.emplace_back(out, std::move(document.bytes));
    }
    if (!errors.empty()) {
        std::string all;
        for (const auto& error : errors) all += error + "\n";
        return platform::Error{all};
    }
    // The first failed write ends the run; files written before it stay, and no stale file is
    // removed.
    for (const auto& [relative, bytes] : outputs)
        if (auto status = WriteFile(outDir / relative, AsText(bytes)); !status) return status;
    // All documents have been compiled by now, so the placeholder table is complete.
    if (auto status = WriteFile(outDir / ProjectFileName, AsText(BuildProject())); !status) return status;
    char text[32];
    // The revision is padded to 16 hex digits, so the line is always 20 characters and fits the
    // buffer.
    std::snprintf(text, sizeof text, "tf-%016llx\n", static_cast<unsigned long long>(revision));
    if (auto status = WriteFile(outDir / RevisionFileName, text); !status) return status;
    std::set<std::filesystem::path> made;
    for (const auto& output : outputs) made.insert(output.first);
    // With no sources at all, made is empty and every message file under outDir is removed.
    return RemoveStaleMessages(outDir, made);
}

}  // namespace tools
