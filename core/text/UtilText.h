#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/LanguageData.h"
#include "platform/base/Result.h"
#include "platform/render/Font.h"

namespace platform::ui {
class Label;
}

// The text helpers of Util: the language table, the current language and its font, and the
// lookups every screen uses. Main thread only.
namespace Util {

// Font assets are "Fonts/" + fontName + FontAssetSuffix: a small JSON record naming the font
// file ("file", an asset key) and its face in a collection ("index", default 0).
inline constexpr std::string_view FontAssetSuffix = ".font";
inline constexpr std::string_view TFRevisionKey = "TF/bin/tf_revision.txt";

// Rows of the language table.
extern std::vector<core::LanguageData> languageDataList;
// The current language.
extern core::LanguageData defaultLanguageData;
// The current language's font; empty until a language is set or when its font did not load.
extern platform::render::FontRef fontAsset;

// The text part of start-up: loads the table "LanguageData" into languageDataList, then
// LocalizeManager::Init. An error when the table is missing or unreadable (the list is then
// empty and every lookup gives the empty text).
platform::Status InitLocalize();

// Makes the row current; releases the previous font, then loads the row's.
void SetDefaultLanguageData(const core::LanguageData& row);
// All message files of the row's language.
void LoadTFLocalizeData(const core::LanguageData& row);
// One document of the row's language, unless it is already loaded.
void LoadTFLocalizeData(const core::LanguageData& row, std::string_view document);

// The label's display text in the forced language, else the current one; the empty text when
// no table row has that language's id; the markers of LocalizeManager when the document or the
// label is missing.
std::string GetLocalizeText(std::string_view document, std::string_view label,
                            const core::LanguageData* forcedLanguage = nullptr);
// All labels of the document in file order; empty when no row has the language's id.
std::vector<std::string> GetLabelNames(std::string_view document, const core::LanguageData* forcedLanguage = nullptr);
// Every "{" + name + "}" in the text replaced by the value.
std::string GetReplaceText(std::string_view text, std::string_view name, std::string_view value);

// Sets the label's font (the forced language's, else the current font), then its text.
void SetText(platform::ui::Label& label, std::string text, const core::LanguageData* forcedLanguage = nullptr);

// The first row with that id, or none.
const core::LanguageData* GetLanguageData(int32_t id);
// The row's font asset, followed by the fonts that cover what it lacks in the row's language.
platform::Result<platform::render::FontRef> LoadFontAsset(const core::LanguageData& row);
// A font record ("Fonts/<name>.font"): {"file": the font file's key, "index": its face, 0 when
// absent}. An error for a record without a file or with a face that is no whole number of 0 or more.
struct FontRecord {
    std::string file;
    int index = 0;
};
platform::Result<FontRecord> ParseFontRecord(std::string_view text);
// The desktop's font for the row's language (what fontconfig gives as its sans-serif), with the
// same fallbacks; the label's default font when fontconfig has none.
platform::render::FontRef SystemFont(const core::LanguageData& row);
// The BCP 47 tag of the row's language ("ja", "zh-TW"): it picks the fallback fonts, the
// shaping language and the line-breaking rules. Empty for a language the app does not know.
std::string LanguageTag(const core::LanguageData& row);
// The revision text of the message data (shown by the developer menu).
platform::Result<std::string> GetTFRevision();
// The ISO 639-2 code of the system locale ("hin"); "Unknown" when it has none.
std::string GetISO3Language();

// The language row for a stored language id: with an id above 0 the first row with that id;
// with none, the row of the system language by name, where a language the system cannot name
// ("Unknown") counts as "Hindi" when its ISO 639-2 code is "hin". The first row when no row
// matches; none only for an empty table. The caller stores the row's id and region when it
// resolved from the system language.
const core::LanguageData* ResolveLanguageData(int32_t languageId, std::string_view systemLanguage,
                                              const std::function<std::string()>& iso3Language);

}  // namespace Util
