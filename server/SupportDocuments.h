#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Result.h"

namespace server {

// The support site's documents, authored as files:
//
//   version.json                      served as it is
//   kiyaku/<locale>/terms.txt         the terms of use of a locale
//   kiyaku/<locale>/privacy.txt       the privacy policy of a locale
//
// The texts are gathered into "kiyaku.json", the array of { docType, locale, value } that the app
// reads (docType 1 terms, 2 privacy). Returns (file name, body) pairs ready for the store.
platform::Result<std::vector<std::pair<std::string, std::string>>> LoadSupportDocuments(
    const std::filesystem::path& dir);

}  // namespace server
