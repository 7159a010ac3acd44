/*
 * Holds the language table, the current language and its font, and answers text lookups through
 * them. InitLocalize fills the table first; SetDefaultLanguageData then picks the current row,
 * which text lookups use unless the caller forces another. Lookups check the row's id against the
 * table and then ask LocalizeManager by language name. Fonts go from a JSON record to a font file
 * and then to fallbacks chosen by the language tag.
 */
#include "core/text/UtilText.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>

#include "core/data/DataTable.h"
#include "core/data/TableCheck.h"
#include "core/text/LocalizeManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/JsonInteger.h"
#include "platform/base/Log.h"
#include "platform/device/Locale.h"
#include "platform/ui/Label.h"

namespace Util {

// GetLanguageData and ResolveLanguageData return pointers into this vector, so they dangle once
// InitLocalize replaces it.
std::vector<core::LanguageData> languageDataList;
core::LanguageData defaultLanguageData;
platform::render::FontRef fontAsset;

namespace {

// The row a lookup uses: the forced one, else the current one; none when the table has no row
// with its id.
const core::LanguageData* LookupLanguage(const core::LanguageData* forcedLanguage) {
    // Only the id is compared with the table. The row handed back is the caller's or the current
    // one itself, so its own language name is what the lookup uses.
    const core::LanguageData& row = forcedLanguage != nullptr ? *forcedLanguage : defaultLanguageData;
    return GetLanguageData(row.id) != nullptr ? &row : nullptr;
}

}  // namespace

platform::Status InitLocalize() {
    auto rows = core::DataTable::Load<core::LanguageData>("LanguageData");
    platform::Status checked = rows ? core::TableCheck::LanguageTable(*rows) : platform::Status(rows);
    // A table that loads but fails the check is dropped as a whole, so the list holds either
    // checked rows or nothing. LocalizeManager is initialised in both cases.
    languageDataList = checked ? std::move(*rows) : std::vector<core::LanguageData>{};
    core::LocalizeManager::Init();
    return checked;
}

void SetDefaultLanguageData(const core::LanguageData& row) {
    // The row is copied, so the current language outlives a reload of the table.
    defaultLanguageData = row;
    // Released before the load, so a failure leaves no font rather than the previous language's.
    fontAsset.reset();
    auto font = LoadFontAsset(row);
    if (font) fontAsset = std::move(*font);
    else platform::Log::Error("The font of " + row.language + " did not load: " + font.error());
}

void LoadTFLocalizeData(const core::LanguageData& row) { core::LocalizeManager::Load(row.language); }

void LoadTFLocalizeData(const core::LanguageData& row, std::string_view document) {
    core::LocalizeManager::Load(row.language, document);
}

std::string GetLocalizeText(std::string_view document, std::string_view label,
                            const core::LanguageData* forcedLanguage) {
    const core::LanguageData* row = LookupLanguage(forcedLanguage);
    if (row == nullptr) return {};
    return core::LocalizeManager::GetLocalizeText(row->language, document, label);
}

std::vector<std::string> GetLabelNames(std::string_view document, const core::LanguageData* forcedLanguage) {
    const core::LanguageData* row = LookupLanguage(forcedLanguage);
    if (row == nullptr) return {};
    return core::LocalizeManager::GetLabelNames(row->language, document);
}

std::string GetReplaceText(std::string_view text, std::string_view name, std::string_view value) {
    // The braces keep the placeholder from being empty even for an empty name, so each match moves
    // the search forward.
    const std::string placeholder = "{" + std::string(name) + "}";
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    // The search runs over the original text only, so a value that itself contains the placeholder
    // is not expanded again. For "{n} of {n}" with n as 3, matches at 0 and 7 give "3", then " of
    // " and "3", and the rest after 10 is empty.
    for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
        out.append(text, from, at - from);
        out.append(value);
        from = at + placeholder.size();
    }
    out.append(text, from, std::string_view::npos);
    return out;
}

void SetText(platform::ui::Label& label, std::string text, const core::LanguageData* forcedLanguage) {
    if (forcedLanguage != nullptr) {
        // A forced language's font is loaded on every call and not stored in fontAsset; when it
        // fails, the label gets the current font.
        auto font = LoadFontAsset(*forcedLanguage);
        label.SetFont(font ? std::move(*font) : fontAsset);
    } else {
        label.SetFont(fontAsset);
    }
    label.SetText(std::move(text));
}

const core::LanguageData* GetLanguageData(int32_t id) {
    for (const core::LanguageData& row : languageDataList)
        if (row.id == id) return &row;
    return nullptr;
}

platform::Result<platform::render::FontRef> LoadFontAsset(const core::LanguageData& row) {
    const std::string key = "Fonts/" + row.fontName + std::string(FontAssetSuffix);
    auto& store = platform::assets::AssetStore::Shared();
    // TRY leaves the function with the error when the record cannot be read, so parsing only sees
    // text that was loaded.
    platform::Result<FontRecord> record = ParseFontRecord(TRY(store.ReadText(key)));
    if (!record) return platform::Error{key + ": " + record.error()};
    auto font = platform::render::Font::Load(store, record->file, record->index);
    if (!font) return font;
    return (*font)->WithFallbacks(LanguageTag(row));
}

platform::Result<FontRecord> ParseFontRecord(std::string_view text) {
    // Parsing with exceptions off yields a discarded value for malformed text. That is no object
    // either, so broken JSON and JSON of another kind end in the same error.
    const nlohmann::json record = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!record.is_object()) return platform::Error{"the font record is no JSON object"};
    const auto file = record.find("file");
    if (file == record.end() || !file->is_string()) return platform::Error{"the font record names no font file"};
    FontRecord read{file->get<std::string>()};
    // An absent index keeps face 0, while one that is present but invalid fails the whole record
    // instead of falling back to 0.
    if (const auto index = record.find("index"); index != record.end()) {
        // A face number no font can have (negative, or beyond an int) is damage, not a face.
        const auto face = platform::JsonInteger(*index, 0, INT32_MAX);
        if (!face) return platform::Error{"the font record has a bad face index"};
        read.index = static_cast<int>(*face);
    }
    return read;
}

// Tries the font for the language's tag, then the system's plain font, and last the current
// language's font, which may itself be empty.
platform::render::FontRef SystemFont(const core::LanguageData& row) {
    auto font = platform::render::Font::System(LanguageTag(row));
    if (font) return *font;
    platform::Log::Error("No system font for " + row.language + ": " + font.error());
    auto plain = platform::render::Font::System();
    return plain ? *plain : fontAsset;
}

std::string LanguageTag(const core::LanguageData& row) {
    static const std::map<std::string_view, std::string_view> tags = {
        {"Japanese", "ja"},
        {"English", "en"},
        {"French", "fr"},
        {"German", "de"},
        {"Italian", "it"},
        {"Spanish", "es"},
        {"Korean", "ko"},
        {"ChineseSimplified", "zh-CN"},
        {"ChineseTraditional", "zh-TW"},
        {"Indonesian", "id"},
        {"Thai", "th"},
        {"Hindi", "hi"},
    };
    // The match is exact and case-sensitive on the table's language name, so a renamed row loses
    // its tag.
    const auto it = tags.find(row.language);
    return it == tags.end() ? std::string() : std::string(it->second);
}

platform::Result<std::string> GetTFRevision() { return platform::assets::AssetStore::Shared().ReadText(TFRevisionKey); }

std::string GetISO3Language() { return platform::device::Locale::SystemIso3Language(); }

const core::LanguageData* ResolveLanguageData(int32_t languageId, std::string_view systemLanguage,
                                              const std::function<std::string()>& iso3Language) {
    if (languageDataList.empty()) return nullptr;
    // A stored id decides alone: if its row is gone the first row is used, without a look at the
    // system language.
    if (languageId > 0) {
        const core::LanguageData* row = GetLanguageData(languageId);
        return row != nullptr ? row : &languageDataList.front();
    }
    std::string name(systemLanguage);
    // The callback is asked only when the name is "Unknown", and it may be empty; the name then
    // stays "Unknown" and normally ends at the first row.
    if (name == "Unknown" && iso3Language && iso3Language() == "hin") name = "Hindi";
    for (const core::LanguageData& row : languageDataList)
        if (row.language == name) return &row;
    return &languageDataList.front();
}

}  // namespace Util
