#include "tools/tfc/TfCompiler.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/Utf8.h"
#include "platform/tf/MessageFileWriter.h"
#include "platform/tf/ProjectFileWriter.h"
#include "platform/tf/TfFormat.h"

namespace tools {
namespace tf = platform::tf;
namespace {

bool IsLabelChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseNumber(std::string_view text, uint16_t& value) {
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

class StreamBuilder {
public:
    void Unit(uint16_t unit) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    void CodePoint(uint32_t codePoint) {
        if (codePoint < 0x10000) {
            Unit(static_cast<uint16_t>(codePoint));
        } else {
            codePoint -= 0x10000;
            Unit(static_cast<uint16_t>(0xD800 + (codePoint >> 10)));
            Unit(static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    void Tag(uint16_t group, uint16_t tag, const std::vector<uint8_t>& params) {
        Unit(tf::UnitShiftOut);
        Unit(group);
        Unit(tag);
        Unit(static_cast<uint16_t>(params.size()));
        bytes.insert(bytes.end(), params.begin(), params.end());
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> U16Params(uint16_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

}  // namespace

TfCompiler::Document TfCompiler::CompileDocument(std::string_view source, std::string_view fileName) {
    Document document;
    tf::MessageFileWriter writer;
    std::map<std::string, int, std::less<>> firstLine;
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);

    int lineNumber = 0;
    size_t lineStart = 0;
    while (lineStart <= source.size()) {
        size_t lineEnd = source.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = source.size();
        std::string_view line = source.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const auto fail = [&](const std::string& message) {
            document.errors.push_back(std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + message);
        };
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;

        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fail("expected \"Label = text\"");
            continue;
        }
        const std::string label(Trim(line.substr(0, equals)));
        if (label.empty()) {
            fail("missing label");
            continue;
        }
        if (label.size() > tf::MaxLabelLength) {
            fail("label longer than 255 bytes");
            continue;
        }
        if (!std::all_of(label.begin(), label.end(), IsLabelChar)) {
            fail("label \"" + label + "\" may hold only letters, digits, \"_\", \"-\" and \".\"");
            continue;
        }
        if (const auto seen = firstLine.find(label); seen != firstLine.end()) {
            fail("duplicate label \"" + label + "\" (first on line " + std::to_string(seen->second) + ")");
            continue;
        }

        std::string_view text = line.substr(equals + 1);
        text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));

        StreamBuilder stream;
        std::string error;
        bool colorOpen = false;
        bool rubyOpen = false;
        size_t rubyTagAt = 0;
        uint32_t rubyBaseUnits = 0;
        for (size_t i = 0; i < text.size() && error.empty();) {
            const char c = text[i];
            if (c == '\\') {
                if (i + 1 >= text.size()) {
                    error = "a \"\\\" ends the text";
                    break;
                }
                const char escaped = text[i + 1];
                if (escaped == 'n') {
                    stream.Unit(0x000A);
                } else if (escaped == '\\' || escaped == '{' || escaped == '}' || escaped == '[' || escaped == ']') {
                    stream.Unit(static_cast<uint8_t>(escaped));
                } else {
                    error = std::string("unknown escape \"\\") + escaped + "\"";
                    break;
                }
                rubyBaseUnits += 1;
                i += 2;
            } else if (c == '{') {
                const size_t close = text.find('}', i);
                const std::string_view name =
                    close == std::string_view::npos ? std::string_view{} : text.substr(i + 1, close - i - 1);
                if (close == std::string_view::npos || name.empty() ||
                    !std::all_of(name.begin(), name.end(), IsNameChar)) {
                    error = "a placeholder is \"{Name}\" with letters, digits and \"_\"";
                    break;
                }
                if (rubyOpen) {
                    error = "a ruby base holds only plain text";
                    break;
                }
                auto [entry, added] = placeholders_.try_emplace(std::string(name), static_cast<uint16_t>(placeholders_.size()));
                if (added && placeholders_.size() > 0x10000) {
                    error = "too many placeholder names";
                    break;
                }
                stream.Tag(tf::PlaceholderGroup, entry->second, {});
                i = close + 1;
            } else if (c == '}' || c == ']') {
                error = std::string("unescaped \"") + c + "\" (write \"\\" + c + "\")";
            } else if (c == '[') {
                const size_t close = text.find(']', i);
                if (close == std::string_view::npos) {
                    error = "unclosed \"[\"";
                    break;
                }
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                uint16_t number = 0;
                if (tag.starts_with("color=")) {
                    const std::string_view hex = tag.substr(std::min<size_t>(tag.size(), 7));
                    if (tag.size() < 7 || tag[6] != '#' || (hex.size() != 6 && hex.size() != 8) ||
                        !std::all_of(hex.begin(), hex.end(), [](char h) { return HexValue(h) >= 0; })) {
                        error = "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"";
                    } else if (colorOpen) {
                        error = "a colour span opens inside another";
                    } else {
                        std::vector<uint8_t> rgba{0, 0, 0, 0xFF};
                        for (size_t k = 0; k < hex.size() / 2; ++k)
                            rgba[k] = static_cast<uint8_t>(HexValue(hex[2 * k]) * 16 + HexValue(hex[2 * k + 1]));
                        stream.Tag(tf::SystemGroup, tf::TagColor, rgba);
                        colorOpen = true;
                    }
                } else if (tag == "/color") {
                    if (!colorOpen) {
                        error = "unbalanced colour span: \"[/color]\" closes nothing";
                    } else {
                        stream.Tag(tf::SystemGroup, tf::TagColor, {});
                        colorOpen = false;
                    }
                } else if (tag.starts_with("ruby=")) {
                    StreamBuilder reading;
                    const std::string_view readingText = tag.substr(5);
                    bool readable = true;
                    for (size_t k = 0; k < readingText.size() && readable;) {
                        const platform::Utf8::Step step = platform::Utf8::Next(readingText, k);
                        readable = step.valid;
                        reading.CodePoint(step.codePoint);
                        k += step.length;
                    }
                    if (!readable) {
                        error = "text is not valid UTF-8";
                    } else if (rubyOpen) {
                        error = "a ruby opens inside another";
                    } else if (readingText.empty() || reading.bytes.size() + 4 > 0xFFFF) {
                        error = "a ruby needs a reading";
                    } else {
                        std::vector<uint8_t> params = U16Params(0);
                        const auto count = U16Params(static_cast<uint16_t>(reading.bytes.size()));
                        params.insert(params.end(), count.begin(), count.end());
                        params.insert(params.end(), reading.bytes.begin(), reading.bytes.end());
                        rubyTagAt = stream.bytes.size();
                        stream.Tag(tf::SystemGroup, tf::TagRuby, params);
                        rubyOpen = true;
                        rubyBaseUnits = 0;
                    }
                } else if (tag == "/ruby") {
                    if (!rubyOpen) {
                        error = "\"[/ruby]\" closes nothing";
                    } else {
                        stream.bytes[rubyTagAt + tf::TagHeaderSize] = static_cast<uint8_t>(rubyBaseUnits);
                        stream.bytes[rubyTagAt + tf::TagHeaderSize + 1] = static_cast<uint8_t>(rubyBaseUnits >> 8);
                        rubyOpen = false;
                    }
                } else if (tag.starts_with("font=") && ParseNumber(tag.substr(5), number)) {
                    stream.Tag(tf::SystemGroup, tf::TagFont, U16Params(number));
                } else if (tag.starts_with("size=") && ParseNumber(tag.substr(5), number)) {
                    stream.Tag(tf::SystemGroup, tf::TagSize, U16Params(number));
                } else if (tag == "page") {
                    stream.Tag(tf::SystemGroup, tf::TagPageBreak, {});
                } else {
                    error = "unknown system tag \"[" + std::string(tag) + "]\"";
                }
                if (error.empty() && rubyOpen && !tag.starts_with("ruby=")) error = "a ruby base holds only plain text";
                i = close + 1;
            } else {
                const platform::Utf8::Step step = platform::Utf8::Next(text, i);
                const uint32_t codePoint = step.codePoint;
                const size_t length = step.length;
                if (!step.valid) {
                    error = "text is not valid UTF-8";
                } else if (codePoint == 0x0000 || codePoint == 0x000E || codePoint == 0x000F) {
                    char name[16];
                    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
                    error = std::string(name) + " may not appear in text";
                } else {
                    stream.CodePoint(codePoint);
                    rubyBaseUnits += codePoint < 0x10000 ? 1 : 2;
                    i += length;
                }
            }
        }
        if (error.empty() && colorOpen) error = "unbalanced colour span: \"[color=...]\" is never closed";
        if (error.empty() && rubyOpen) error = "\"[ruby=...]\" is never closed";
        if (!error.empty()) {
            fail(error);
            continue;
        }
        stream.Unit(tf::UnitEnd);
        firstLine.emplace(label, lineNumber);
        document.labels.push_back(label);
        writer.Add(label, std::move(stream.bytes));
    }
    if (document.errors.empty()) document.bytes = writer.Build();
    return document;
}

std::vector<uint8_t> TfCompiler::BuildProject() const {
    tf::ProjectFileWriter writer;
    for (const auto& [name, id] : placeholders_) writer.Add(tf::PlaceholderGroup, id, name);
    return writer.Build();
}

namespace {

platform::Result<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return platform::Error{"cannot read " + path.string()};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

platform::Status WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return platform::Error{"cannot write " + path.string()};
    return platform::Status::Ok();
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

platform::Status TfCompiler::CompileTree(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir) {
    std::error_code ec;
    std::vector<std::filesystem::path> sources;
    for (auto it = std::filesystem::recursive_directory_iterator(sourceDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it.depth() == 2 && it->path().extension() == SourceSuffix)
            sources.push_back(it->path().lexically_relative(sourceDir));
    }
    if (ec) return platform::Error{"cannot list " + sourceDir.string() + ": " + ec.message()};
    std::sort(sources.begin(), sources.end());

    std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> outputs;
    std::vector<std::string> errors;
    uint64_t revision = 0xcbf29ce484222325ull;  // FNV-1a over every source's path and content
    const auto mix = [&revision](std::string_view bytes) {
        for (unsigned char b : bytes) revision = (revision ^ b) * 0x100000001b3ull;
        revision = (revision ^ 0xFF) * 0x100000001b3ull;
    };
    for (const auto& relative : sources) {
        auto content = ReadFile(sourceDir / relative);
        if (!content) {
            errors.push_back(content.error());
            continue;
        }
        mix(relative.generic_string());
        mix(*content);
        Document document = CompileDocument(*content, (sourceDir / relative).string());
        errors.insert(errors.end(), document.errors.begin(), document.errors.end());
        auto out = relative;
        out.replace_extension();
        out += MessageSuffix;
        outputs.emplace_back(out, std::move(document.bytes));
    }
    if (!errors.empty()) {
        std::string all;
        for (const auto& error : errors) all += error + "\n";
        return platform::Error{all};
    }
    for (const auto& [relative, bytes] : outputs)
        if (auto status = WriteFile(outDir / relative, AsText(bytes)); !status) return status;
    if (auto status = WriteFile(outDir / ProjectFileName, AsText(BuildProject())); !status) return status;
    char text[32];
    std::snprintf(text, sizeof text, "tf-%016llx\n", static_cast<unsigned long long>(revision));
    return WriteFile(outDir / RevisionFileName, text);
}

}  // namespace tools
