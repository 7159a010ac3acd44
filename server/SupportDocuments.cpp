/*
 * Turns a directory of authored support texts into two in-memory bodies. The version text is read
 * and checked first; then the locale directories are listed and sorted, and the texts of each go
 * into one JSON array. A failed check or read ends the load with an error, so a caller gets both
 * bodies or neither.
 */
#include "server/SupportDocuments.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/base/AtomicFile.h"

namespace server {

platform::Result<std::vector<std::pair<std::string, std::string>>> LoadSupportDocuments(
    const std::filesystem::path& dir) {
    auto version = platform::AtomicFile::Read(dir / "version.json");
    if (!version) return platform::Error{"support documents: " + version.error()};
    // With exceptions off, malformed JSON gives a discarded value, which is no object, so the
    // check below refuses it too.
    const auto parsed = nlohmann::json::parse(version.value(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("kiyaku") || !parsed["kiyaku"].is_string())
        return platform::Error{"support documents: version.json needs a \"kiyaku\" text member"};

    std::error_code error;
    std::vector<std::filesystem::path> locales;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "kiyaku", error))
        if (entry.is_directory()) locales.push_back(entry.path());
    if (error)
        return platform::Error{"support documents: cannot list " + (dir / "kiyaku").string() + ": " + error.message()};
    // Directory listings come in no fixed order; sorting makes the same files give the same body.
    std::sort(locales.begin(), locales.end());

    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& locale : locales) {
        for (const auto& [docType, file] : {std::pair{1, "terms.txt"}, std::pair{2, "privacy.txt"}}) {
            // A locale may lack either text, but one that exists and cannot be read fails the
            // load.
            if (!std::filesystem::exists(locale / file)) continue;
            auto text = platform::AtomicFile::Read(locale / file);
            if (!text) return platform::Error{"support documents: " + text.error()};
            list.push_back({{"docType", docType}, {"locale", locale.filename().string()}, {"value", text.value()}});
        }
    }
    return std::vector<std::pair<std::string, std::string>>{{"version.json", version.value()},
                                                            {"kiyaku.json", list.dump()}};
}

}  // namespace server
