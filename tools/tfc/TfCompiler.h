#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace tools {

// Compiles message sources into the tf message and project files.
//
// Source format, one file per language and document (UTF-8):
//   # a comment; blank lines are ignored
//   Label = text of the message
// Labels are made of letters, digits and "_", "-", "." and keep their order. In the text:
//   {Name}                  a placeholder, filled by the screen (a custom tag)
//   [color=#RRGGBB] or [color=#RRGGBBAA] ... [/color]    a coloured span
//   [ruby=reading]base[/ruby]    reading shown above the base text
//   [font=N] [size=N] [page]     font index, size, page break
//   \n a line break; \\ \{ \} \[ \] the character itself
class TfCompiler {
public:
    static constexpr const char* ProjectFileName = "VQWRTZJD.tfbp.bytes";
    static constexpr const char* RevisionFileName = "tf_revision.txt";
    static constexpr const char* MessageSuffix = ".tfbt.bytes";
    static constexpr const char* SourceSuffix = ".txt";

    // One compiled document; errors hold "file:line: message" for everything refused.
    struct Document {
        std::vector<uint8_t> bytes;
        std::vector<std::string> labels;
        std::vector<std::string> errors;
    };

    // Compiles one source. Placeholders get ids from this compiler's placeholder table, which
    // grows as new names appear.
    Document CompileDocument(std::string_view source, std::string_view fileName);

    // The project file naming every placeholder met so far.
    std::vector<uint8_t> BuildProject() const;
    const std::map<std::string, uint16_t>& Placeholders() const { return placeholders_; }

    // Compiles every sourceDir/<language>/<folder>/<Document>.txt into
    // outDir/<language>/<folder>/<Document>.tfbt.bytes, then writes the project file and the
    // revision text, and removes message files under outDir that no source makes any more. Any
    // other file under sourceDir is refused as misplaced. Nothing is written when any source is
    // refused.
    platform::Status CompileTree(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir);

private:
    std::map<std::string, uint16_t> placeholders_;
};

}  // namespace tools
