#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace core {

// The installed asset pack against the manifest the build wrote beside it ("pack.manifest": one
// line per file, "<size> <sha256 or -> <key>"). Every file must be there with its size; the
// files start-up parses and the vision models must also hash as built. A pack that was cut
// short or damaged is found before anything reads it, and the household gets one message.
class PackCheck {
public:
    static constexpr std::string_view ManifestName = "pack.manifest";

    // Ok when every listed file matches, or when the root holds no manifest (a pack made by hand,
    // as tests make them; logged). Otherwise the first files that do not match, for the log.
    static platform::Status Check(const std::filesystem::path& root);
    // "The installation is damaged" in the system language (English for any other). It cannot
    // come from the message files, which may be what is damaged.
    static std::string DamagedMessage(std::string_view systemLanguageName);
};

}  // namespace core
