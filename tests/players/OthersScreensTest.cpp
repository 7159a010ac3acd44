// The others menu and what it opens: documents, credits and brushing tips.
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "core/ui/UIButton.h"
#include "core/ui/UITextarea.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "players/BrushingTips.h"
#include "players/Credits.h"
#include "players/Document.h"
#include "players/Others.h"

namespace players {
namespace {

// Makes the four screens once for each test and shows them one by one. The scene owns them and
// these pointers only borrow, so they end when the base class clears the scene.
class OthersScreensTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // With a player in slot 0, CurrentPlayer() is not null, which the credits test needs
        // before it fills the collection.
        AddPlayer(0);
        others = &Others::Create(engine.GetScene().Root());
        document = &Document::Create(engine.GetScene().Root());
        credits = &Credits::Create(engine.GetScene().Root());
        tips = &BrushingTips::Create(engine.GetScene().Root());
        MakeDialog();
        others->Init(host);
        document->Init(host);
        credits->Init(host);
        tips->Init(host);
        Relabel();
        Run(0.2f);
    }
    // The document screen is left out because its text is chosen at each Show, from the document
    // type, region and download.
    void Relabel() {
        others->ResetLocalize();
        credits->ResetLocalize();
        tips->ResetLocalize();
    }
    void Shot(const std::string& name) {
        Render();
        SaveScreenshot((name + ".png").c_str());
    }
    // Takes a callable so that every screen's Show fits, whatever arguments it has besides the
    // completion callback. The callback must come within two simulated seconds, and a failed
    // ASSERT ends this helper but not the test.
    template <typename Showing>
    void Wait(Showing show) {
        bool shown = false;
        show([&shown] { shown = true; });
        Run(2.0f);
        ASSERT_TRUE(shown);
    }

    Others* others = nullptr;
    Document* document = nullptr;
    Credits* credits = nullptr;
    BrushingTips* tips = nullptr;
};

TEST_F(OthersScreensTest, MenuButtonsLeadToTheControllerAndSupportAsksFirst) {
    Wait([this](auto done) { others->Show(done); });
    // The order has to follow the values of Others::Button, since the loop casts the index 0 to 5
    // to a button. The three documents reach the host as types 1 to 3.
    const char* expected[] = {"ShowDocument1", "ShowDocument2",          "ShowDocument3",
                              "ShowCredits",   "ShowInformationSetting", "ShowBrushingTips"};
    for (int i = 0; i < 6; ++i) {
        // Invoking onClick runs the handler directly, without a pointer, so this checks where a
        // button leads and not whether it can be pressed.
        others->MenuButton(static_cast<Others::Button>(i)).GetButton()->onClick.Invoke();
        EXPECT_TRUE(host.Called(expected[i])) << expected[i];
    }
    others->MenuButton(Others::SupportButton).GetButton()->onClick.Invoke();
    Run(0.5f);
    // Support has only opened its question so far. The host is asked to move there once OK is
    // pressed.
    EXPECT_FALSE(host.Called("MoveToSupport"));
    PressDialogOk();
    EXPECT_TRUE(host.Called("MoveToSupport"));
    others->BackButton().GetButton()->onClick.Invoke();
    EXPECT_TRUE(host.Called("HideOthers"));
}

TEST_F(OthersScreensTest, DocumentsByRegionLanguageAndDownload) {
    host.region = core::RegionData{};
    host.region->id = 1;
    Wait([this](auto done) { document->Show(Document::DocTypeRightsNotice, done); });
    EXPECT_EQ(document->Shown().label, "Terms_07");
    Shot("document_rights_en");

    // Region 1's terms are Japanese: looked up and drawn in Japanese.
    Wait([this](auto done) { document->Show(Document::DocTypeTerms, done); });
    ASSERT_NE(document->Shown().language, nullptr);
    EXPECT_EQ(document->Shown().language->language, "Japanese");
    EXPECT_EQ(document->Textarea().richTextLabel->GetText().find("-- tf"), std::string::npos);

    // A downloaded document keeps its markup as written.
    host.region->id = 4;
    // A version above 0 together with terms from the host selects the downloaded text. With
    // version 0 the built-in one is used.
    host.touVersion = 2;
    host.terms = "<color=#FF0000>Rules</color> of <sprite=3>";
    Wait([this](auto done) { document->Show(Document::DocTypeTerms, done); });
    EXPECT_TRUE(document->Shown().downloaded);
    const std::string shown = document->Textarea().richTextLabel->GetText();
    // The tags must be gone from the label's text while the word between them stays.
    EXPECT_EQ(shown.find("<color="), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<sprite="), std::string::npos) << shown;
    EXPECT_NE(shown.find("Rules"), std::string::npos);
    // Japanese documents are drawn in the system font.
    host.region->id = 1;
    // The fake answers for the privacy policy with the same string as for the terms, so the region
    // is what changes here.
    Wait([this](auto done) { document->Show(Document::DocTypePrivacy, done); });
    EXPECT_EQ(document->Shown().font, DocumentChoice::Font::System);
    EXPECT_TRUE(document->Textarea().systemLabel->GetNode().ActiveSelf());
    document->BackButton().GetButton()->onClick.Invoke();
    EXPECT_TRUE(host.Called("HideDocument"));
}

TEST_F(OthersScreensTest, CreditsHaveSevenSectionsAndPicturesOnlyForACompleteCollection) {
    Wait([this](auto done) { credits->Show(done); });
    EXPECT_EQ(credits->Sections().size(), 7u);
    EXPECT_EQ(credits->TopItem(), nullptr);
    EXPECT_EQ(credits->BottomItem(), nullptr);
    EXPECT_TRUE(credits->Footer().ActiveSelf());
    for (CreditsItem* section : credits->Sections())
        EXPECT_EQ(section->Names().GetText().find("-- tf"), std::string::npos);
    Shot("credits_en");
    credits->Hide({}, true);
    Run(0.1f);

    // A reference into the host's own slots, so the collection filled below is what the credits
    // read at the next Show.
    core::PlayerData& player = *host.CurrentPlayer();
    // The list is indexed by critter number and entry 0 is not used, so numbers 1 to 155 need 156
    // entries. A longer list is left as it is.
    if (player.critterNumList.size() < 156) player.critterNumList.resize(156, 0);
    for (size_t id = 1; id <= 155; ++id) player.critterNumList[id] = 1;
    Wait([this](auto done) { credits->Show(done); });
    ASSERT_NE(credits->TopItem(), nullptr);
    ASSERT_NE(credits->BottomItem(), nullptr);
    // The pictures come on top of the seven sections and do not count among them.
    EXPECT_EQ(credits->Sections().size(), 7u);
    Shot("credits_complete_en");
}

TEST_F(OthersScreensTest, TipsFromTheMenuGoBackAndTheFirstTimeFormPagesToTheEnd) {
    // False is the form opened from the menu, with a back button. True, used further down, is the
    // first-time form without one.
    Wait([this](auto done) { tips->Show(done, false); });
    EXPECT_TRUE(tips->BackVisible());
    Shot("tips_en");
    tips->Escape();
    EXPECT_TRUE(host.Called("HideBrushingTips"));
    // Without this, the entry from the first half would still be in the log and the check that
    // paging has not closed the tips would fail.
    host.calls.clear();
    tips->Hide({}, true);

    Wait([this](auto done) { tips->Show(done, true); });
    EXPECT_FALSE(tips->BackVisible());
    for (int page = 2; page <= BrushingTips::PageCount; ++page) {
        // With no back button to press, Escape turns the page. The first press leads from page 1
        // to 2, which is why the loop starts at 2.
        tips->Escape();
        Run(0.6f);
        EXPECT_EQ(tips->Page(), page);
        // Input has to be free again within the 0.6 seconds, or the user would be stuck on the
        // page.
        EXPECT_FALSE(host.Locked());
    }
    EXPECT_FALSE(host.Called("HideBrushingTips"));
    Shot("tips_last_en");
    tips->Escape();
    EXPECT_TRUE(host.Called("HideBrushingTips"));
}

TEST_F(OthersScreensTest, TheLastPageHidesTheBackButtonSoBackActsAsOk) {
    Wait([this](auto done) { tips->Show(done, false); });
    for (int page = 2; page <= BrushingTips::PageCount; ++page) {
        tips->Next();
        Run(0.6f);
    }
    EXPECT_FALSE(tips->BackVisible());
    // Taken before Escape, so the larger number afterwards proves that the last sound in the list
    // was started by it.
    const size_t before = sounds.Started().size();
    tips->Escape();
    EXPECT_TRUE(host.Called("HideBrushingTips"));
    ASSERT_GT(sounds.Started().size(), before);
    // Escape on the first page also ends in HideBrushingTips, so the sound is what tells that it
    // took the way of OK here.
    EXPECT_NE(sounds.Started().back().find("Se_Ui_Click01"), std::string::npos);
}

TEST_F(OthersScreensTest, Screenshots) {
    for (const ShotLanguage& language : ShotLanguages) {
        UseLanguage(language.id);
        // The labels do not follow the language by themselves, so they are set again before any
        // screen is shown.
        Relabel();
        const std::string suffix = std::string("_") + language.suffix;
        Wait([this](auto done) { others->Show(done); });
        Shot("others" + suffix);
        others->Hide({}, true);
        // No region is set in this test, so the screen has to choose the terms with
        // GetRegionData() returning null.
        Wait([this](auto done) { document->Show(Document::DocTypeTerms, done); });
        Shot("document_terms" + suffix);
        document->Hide({}, true);
        Wait([this](auto done) { credits->Show(done); });
        Shot("credits" + suffix);
        credits->Hide({}, true);
        Wait([this](auto done) { tips->Show(done, false); });
        Shot("tips" + suffix);
        tips->Hide({}, true);
        Run(0.1f);
    }
}

// The terms as built in and as downloaded (Japanese, Korean, Chinese and Thai in the desktop's
// font for the language), and the support question, in the scripts that need shaping, fallbacks
// or their own line breaking.
TEST_F(OthersScreensTest, DocumentsAndDialogInOtherScripts) {
    for (const auto& [id, code] : ScriptShots) {
        UseLanguage(id);
        Relabel();
        const std::string suffix = std::string("_") + code;
        // The household's region is the language's own, which picks the documents' locale.
        host.region = core::RegionData{Util::GetLanguageData(id)->regionId, "Region"};
        host.touVersion = 0;
        Wait([this](auto done) { document->Show(Document::DocTypeTerms, done); });
        Shot("document_builtin" + suffix);
        document->Hide({}, true);
        host.touVersion = 1;
        // The built-in text of the same language plays the download, so the two pictures can be
        // compared for how they are drawn.
        host.terms = Util::GetLocalizeText("TOU", "TOUtext");
        Wait([this](auto done) { document->Show(Document::DocTypeTerms, done); });
        Shot("document_downloaded" + suffix);
        document->Hide({}, true);
        Wait([this](auto done) { others->Show(done); });
        others->Support();
        Run(1.0f);
        Shot("dialog_support" + suffix);
        // Closes the question so that it does not cover the next language's pictures. The fake
        // merely logs the move to support.
        PressDialogOk();
        others->Hide({}, true);
        Run(0.2f);
    }
    host.touVersion = 0;
    host.terms.reset();
    host.region.reset();
    UseLanguage(1);
}

}  // namespace
}  // namespace players
