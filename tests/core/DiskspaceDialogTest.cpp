/*
 * Takes the storage dialog through five system locales, set through LC_ALL. Each pass builds a
 * dialog under a holder node of its own, lets it run for a second, then compares the button's text
 * and both fonts with the matching row of the language table. A screenshot follows, and the holder
 * is destroyed before the next locale is set.
 */
#include "core/ui/DiskspaceDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ScreenFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "platform/scene/Node.h"
#include "platform/ui/Label.h"

namespace core {
namespace {

class DiskspaceDialogTest : public ScreenFixture {
protected:
    void TearDown() override {
        if (saved_) setenv("LC_ALL", saved_->c_str(), 1);
        else unsetenv("LC_ALL");
        ScreenFixture::TearDown();
    }
    void UseSystemLocale(const char* locale) {
        if (!saved_ && std::getenv("LC_ALL")) saved_ = std::getenv("LC_ALL");
        setenv("LC_ALL", locale, 1);
    }

private:
    std::optional<std::string> saved_;
};

// The dialog speaks the system's language, whatever language the app had: its message and its
// quit button both take that language's font.
TEST_F(DiskspaceDialogTest, MessageAndQuitButtonAreInTheSystemLanguage) {
    struct Case {
        const char* locale;
        const char* language;
        const char* shot;
    };
    const Case cases[] = {
        {"ja_JP.UTF-8", "Japanese", "storage_dialog_ja.png"},
        {"ko_KR.UTF-8", "Korean", "storage_dialog_ko.png"},
        {"zh_CN.UTF-8", "ChineseSimplified", "storage_dialog_zh.png"},
        {"th_TH.UTF-8", "Thai", "storage_dialog_th.png"},
        {"de_DE.UTF-8", "German", "storage_dialog_de.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        UseSystemLocale(c.locale);
        // Destroying this holder takes the dialog with it, so dialogs of earlier locales do not
        // pile up under the root.
        platform::scene::Node& holder = engine.GetScene().Root().CreateChild("Holder");
        DiskspaceDialog& dialog = DiskspaceDialog::Create(holder);
        dialog.Show({});
        Run(1.0f);
        const LanguageData* language = nullptr;
        // The pointer stays null if no row carries the name; the assertion after the loop then
        // ends the test before the pointer is dereferenced.
        for (const LanguageData& row : Util::languageDataList)
            if (row.language == c.language) language = &row;
        ASSERT_NE(language, nullptr);
        const auto font = Util::LoadFontAsset(*language);
        ASSERT_TRUE(font);
        const platform::ui::Label* ok = dialog.okButton()->GetNode().Find("Label")->GetComponent<platform::ui::Label>();
        // Passing the row asks for the text in the dialog's language; the app's default language
        // stays as it was.
        EXPECT_EQ(ok->GetText(), Util::GetLocalizeText("Start", "Strage_Empty_Error_OK", language));
        EXPECT_EQ(ok->GetFont(), *font);
        EXPECT_EQ(dialog.messageLabel()->GetFont(), *font);
        EXPECT_NE(ok->GetFont(), Util::fontAsset);  // the app's own language is English
        Render();
        SaveScreenshot(c.shot);
        engine.GetScene().Destroy(holder);
        Run(0.1f);
    }
}

}  // namespace
}  // namespace core
