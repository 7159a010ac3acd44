/*
 * Checks how locale strings become a language name and a three-letter code, and which environment
 * variable supplies the system's locale. The first test feeds a table of strings straight to the
 * lookups. The second changes three variables of the whole process, so it saves them first and
 * restores them at the end.
 */
#include "platform/device/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::device {
namespace {

TEST(Locale, NamesLanguagesAndCodesFromLocaleStrings) {
    struct Case {
        const char* locale;
        const char* name;
        const char* iso3;
    };
    // The separator may be '_' or '-', letter case does not matter, and an encoding or modifier
    // after the language is ignored. For Chinese the territory decides the script unless one is
    // given: "zh_HK" is Traditional, but "zh-Hans-HK" is Simplified. Name and code are looked up
    // separately, so "hi_IN.UTF-8" has the code "hin" without a name.
    const Case cases[] = {
        {"ja_JP.UTF-8", "Japanese", "jpn"},
        {"en_US", "English", "eng"},
        {"en_GB.UTF-8@euro", "English", "eng"},
        {"fr_FR.UTF-8", "French", "fra"},
        {"de_DE", "German", "deu"},
        {"it_IT", "Italian", "ita"},
        {"es_MX.UTF-8", "Spanish", "spa"},
        {"ko_KR.eucKR", "Korean", "kor"},
        {"zh_CN.UTF-8", "ChineseSimplified", "zho"},
        {"zh_SG", "ChineseSimplified", "zho"},
        {"zh_TW.UTF-8", "ChineseTraditional", "zho"},
        {"zh_HK", "ChineseTraditional", "zho"},
        {"zh-Hant", "ChineseTraditional", "zho"},
        {"zh-Hans-HK", "ChineseSimplified", "zho"},
        {"id_ID", "Indonesian", "ind"},
        {"th_TH.UTF-8", "Thai", "tha"},
        {"sv_SE", "Swedish", "swe"},
        {"pt-BR", "Portuguese", "por"},
        {"nb_NO", "Norwegian", "nob"},
        {"sr_RS@latin", "SerboCroatian", "srp"},
        {"JA_jp", "Japanese", "jpn"},
        // Languages without a name here are found by their code.
        {"hi_IN.UTF-8", "Unknown", "hin"},
        {"ta_IN", "Unknown", "tam"},
        {"fil_PH", "Unknown", "fil"},
        {"ast_ES.UTF-8", "Unknown", "ast"},
        {"C", "Unknown", "Unknown"},
        {"C.UTF-8", "Unknown", "Unknown"},
        {"POSIX", "Unknown", "Unknown"},
        {"", "Unknown", "Unknown"},
        {"xx_YY", "Unknown", "Unknown"},
        {"12_34", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Locale::LanguageName(c.locale), c.name) << c.locale;
        EXPECT_EQ(Locale::Iso3Language(c.locale), c.iso3) << c.locale;
    }
}

TEST(Locale, ReadsTheMessagesLocaleInPosixOrder) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string saved[3];
    // Tells an unset variable from one set to an empty string, since the two are restored
    // differently.
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        // Copied, because the pointer from getenv may go stale once setenv changes the variable.
        saved[i] = value ? value : "";
    }
    // An empty LC_ALL counts as not set, so LC_MESSAGES decides, ahead of LANG.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Locale::SystemLanguageName(), "Korean");
    unsetenv("LC_MESSAGES");
    // Only LANG is left with a value, and the change is seen at once: the earlier Korean answer is
    // not kept.
    EXPECT_EQ(Locale::SystemIso3Language(), "jpn");
    setenv("LC_ALL", "th_TH", 1);
    EXPECT_EQ(Locale::SystemLanguageName(), "Thai");
    for (int i = 0; i < 3; ++i) {
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
}  // namespace platform::device
