#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/TagProcessor.h"
#include "platform/tf/BinMsgFile.h"

namespace core {

// The message files of every language, read through the message-text library. Files are kept
// by message language ("SimplifiedChinese"), while their folder comes from the language row's
// name ("ChineseSimplified"). There is no fallback to another language.
class LocalizeManager {
public:
    static constexpr std::array<std::string_view, 12> SupportedLanguages = {
        "Japanese",           "English",    "French", "German", "Italian", "Spanish", "Korean", "SimplifiedChinese",
        "TraditionalChinese", "Indonesian", "Thai",   "Hindi"};
    static constexpr std::string_view ProjectFileKey = "TF/bin/VQWRTZJD.tfbp.bytes";
    static constexpr std::string_view MessageFolder = "TF/bin/";
    static constexpr std::string_view MessageSuffix = ".tfbt.bytes";
    static constexpr std::string_view DocumentNotFound = "-- tf document not found --";
    static constexpr std::string_view KeyNotFound = "-- tf key not found --";

    // Folder of each language's message files, by language row name.
    static const std::map<std::string, std::string, std::less<>>& TFAddressPrefix();

    // Empty document maps for every supported language, the resource loader (asset bytes from
    // the shared asset store), and the tag processor with the project file. Calling it again
    // starts over and releases every file held.
    static void Init();
    // All message files of the language; each replaces the one held for its document.
    static void Load(std::string_view languageName);
    // One document, unless it is already held; a missing asset leaves it missing.
    static void Load(std::string_view languageName, std::string_view document);
    // Labels in file order, loading the document first when needed; empty without it.
    static std::vector<std::string> GetLabelNames(std::string_view languageName, std::string_view document);
    // The display text, or one of the two markers. Never loads a document.
    static std::string GetLocalizeText(std::string_view languageName, std::string_view document,
                                       std::string_view label);
    // The message language of a row name: the Chinese row names are turned around.
    static std::string GetLabelLanguage(std::string_view languageName);
    // Whether a document is held for the language; for callers that load on demand.
    static bool IsLoaded(std::string_view languageName, std::string_view document);

private:
    using DocumentMap = std::map<std::string, std::unique_ptr<Norvale::TextForge::Lib::BinMsgFile>, std::less<>>;
    static DocumentMap* Documents(std::string_view messageLanguage);
    static void LoadFile(DocumentMap& documents, std::string document, std::string_view assetKey);
};

}  // namespace core
