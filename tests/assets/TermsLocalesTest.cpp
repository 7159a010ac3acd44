// The terms and privacy documents the pack ships, against the language rows that pick them: a
// translation no row names could never be shown, and a locale a row names without its document
// would show an empty page.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

const std::filesystem::path Pack = std::filesystem::path(BB_BINARY_DIR) / "assets";

nlohmann::json ReadTable(const std::string& name) {
    std::ifstream file(Pack / "Data" / (name + ".txt"));
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return nlohmann::json::parse(text, nullptr, false);
}

TEST(TermsLocales, EveryShippedDocumentIsNamedByALanguageRowAndEveryNamedOneIsShipped) {
    const nlohmann::json rows = ReadTable("LanguageData");
    ASSERT_TRUE(rows.is_array());
    // The row's defaults where it names none (the language record's own).
    const std::pair<const char*, const char*> fields[] = {
        {"terms1", "ja"},   {"terms2", "ko"},   {"terms3", "en"},        {"terms4", "en"},   {"terms5", "id"},
        {"privacy1", "ja"}, {"privacy2", "ko"}, {"privacy3", "asia_en"}, {"privacy4", "en"}, {"privacy5", "id"},
    };
    std::set<std::string> named;
    for (const nlohmann::json& row : rows)
        for (const auto& [field, fallback] : fields) named.insert(row.value(field, std::string(fallback)));

    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(Pack / "Support" / "kiyaku")) {
        if (!entry.is_directory()) continue;
        shipped.insert(entry.path().filename().string());
        EXPECT_TRUE(std::filesystem::is_regular_file(entry.path() / "terms.txt")) << entry.path();
        EXPECT_TRUE(std::filesystem::is_regular_file(entry.path() / "privacy.txt")) << entry.path();
    }
    for (const std::string& locale : shipped)
        EXPECT_TRUE(named.count(locale)) << locale << " is shipped but no row names it";
    for (const std::string& locale : named) EXPECT_TRUE(shipped.count(locale)) << locale << " is named but not shipped";
}

}  // namespace
