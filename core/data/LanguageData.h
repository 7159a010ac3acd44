#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// A language the app offers (table "LanguageData"). Resolution takes the first row when no row
// matches the stored id or the system language; texts never fall back to another language.
struct LanguageData {
    int32_t id = 0;
    // The system-language name matched at resolution; also picks the message files.
    std::string language;
    // Locales of the terms-of-use and privacy documents for regions 1 to 5 (5: any other).
    std::string terms1 = "ja";
    std::string terms2 = "ko";
    std::string terms3 = "en";
    std::string terms4 = "en";
    std::string terms5 = "id";
    std::string privacy1 = "ja";
    std::string privacy2 = "ko";
    std::string privacy3 = "asia_en";
    std::string privacy4 = "en";
    std::string privacy5 = "id";
    // Support page per region: [0] 2 picks "SupportURL2", else "SupportURL"; [1] the language
    // id whose texts hold it.
    std::vector<int32_t> support1{1, 8};
    std::vector<int32_t> support2{1, 9};
    std::vector<int32_t> support3{2, 1};
    std::vector<int32_t> support4{1, 1};
    std::vector<int32_t> support5{1, 10};
    int32_t regionId = 0;
    // Font asset "Fonts/" + fontName + ".font".
    std::string fontName;

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("id", self.id);
        visit("language", self.language);
        visit("terms1", self.terms1);
        visit("terms2", self.terms2);
        visit("terms3", self.terms3);
        visit("terms4", self.terms4);
        visit("terms5", self.terms5);
        visit("privacy1", self.privacy1);
        visit("privacy2", self.privacy2);
        visit("privacy3", self.privacy3);
        visit("privacy4", self.privacy4);
        visit("privacy5", self.privacy5);
        visit("support1", self.support1);
        visit("support2", self.support2);
        visit("support3", self.support3);
        visit("support4", self.support4);
        visit("support5", self.support5);
        visit("regionId", self.regionId);
        visit("fontName", self.fontName);
    }

    friend bool operator==(const LanguageData&, const LanguageData&) = default;
};

}  // namespace core
