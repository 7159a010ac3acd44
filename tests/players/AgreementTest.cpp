/*
 * Runs the agreement screen in a scene, with taps, screenshots and recorded sounds, against a fake
 * host that holds the global record and logs calls. SetUp loads the region table and ties the
 * screen to the host; Open then shows the screen and waits until its callback has given input
 * back. The tests work the toggles, document buttons and region list, then check the record, the
 * log and the layout. A region confirmed in the list goes into the host's record at once and a
 * refusal takes it out again, while the agreement itself is not stored here.
 */
#include "players/Agreement.h"

#include <algorithm>

#include "EntryFixture.h"
#include "core/data/Catalogue.h"
#include "core/ui/UITray.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Toggle.h"
#include "players/RegionSelector.h"

namespace players {
namespace {

// Keeps the record as a plain member that the tests set and read. Calling an empty std::function
// throws, so setEnabled has to be filled in before the screen asks to lock or unlock input.
struct FakeAgreementHost : AgreementHost {
    core::GlobalData global;
    std::vector<std::string> calls;
    EntryFixture* screen = nullptr;
    std::function<void(bool)> setEnabled;

    core::GlobalData& Global() override { return global; }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    void HideAgreement() override { calls.push_back("HideAgreement"); }
    void ShowDocument(int docType) override { calls.push_back("ShowDocument" + std::to_string(docType)); }
};

class AgreementTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // The tables are local to SetUp, so the region rows are kept in a member. A fatal failure
        // here makes gtest skip the test body, so no test runs with a null screen.
        auto tables = core::Catalogue::Load();
        ASSERT_TRUE(tables.ok()) << tables.error();
        regions = tables.value().GetTables().regionDataList;
        host.setEnabled = [this](bool on) { SetEnabled(on); };
        screen = &Agreement::Create(engine.GetScene().Root());
        screen->Init(host, regions);
        screen->ResetLocalize();
    }

    // With reset the toggles start off; without it they stay as they were. The callback writes to
    // a local, so it has to run within the two seconds. A failing ASSERT leaves just this helper,
    // not the calling test.
    void Open(bool reset = true) {
        bool shown = false;
        SetEnabled(false);
        screen->Show([&] { shown = true, SetEnabled(true); }, reset);
        Run(2.0f);
        ASSERT_TRUE(shown);
    }
    platform::Vec2 Position(const platform::scene::Node& node) const { return node.Rect().anchoredPosition; }
    std::string RegionLabel() const { return screen->RegionButton().Label()->GetText(); }
    // Searches the cells the list holds active, so a row that is scrolled out of view can come
    // back as null.
    RegionSelectorItem* Row(int regionId) const {
        for (platform::ui::ListCell* cell : screen->Regions().List().ActiveCells()) {
            auto* item = dynamic_cast<RegionSelectorItem*>(cell);
            if (item && item->_regionData && item->_regionData->id == regionId) return item;
        }
        return nullptr;
    }

    // The text at the size it is drawn at stays inside the label's box, no word cut.
    static void ExpectFits(const platform::ui::Label& label, const std::string& language) {
        const platform::Rect box = label.GetNode().Rect().LocalRect();
        platform::render::TextStyle style;
        style.font = label.GetFont();
        // Measures at the size the label settled on for drawing. A wrap width is passed only for
        // labels that wrap, so a long text on a single-line label is caught by its width.
        style.pixelSize = int(label.ResolvedFontSize());
        const platform::render::TextMetrics m =
            platform::render::TextLayout::Measure(platform::render::RichText::Parse(label.GetText()), style,
                                                  label.GetWordWrap() ? box.width : 0);
        EXPECT_LE(m.width, box.width + 0.5f) << language << ": " << label.GetText();
        EXPECT_LE(m.height, box.height + 0.5f) << language << ": " << label.GetText();
        EXPECT_EQ(m.forcedBreaks, 0) << language << ": " << label.GetText();
    }

    std::vector<core::RegionData> regions;
    FakeAgreementHost host;
    Agreement* screen = nullptr;
};

TEST_F(AgreementTest, FirstAgreementShowsTheRegionAndNeedsBothToggles) {
    host.global.regionId = 4;
    Open();
    EXPECT_TRUE(screen->RegionTray().GetNode().ActiveSelf());
    EXPECT_EQ(Position(screen->DocsTray().GetNode()), (platform::Vec2{0, -30}));
    EXPECT_EQ(Position(screen->Toggles()), (platform::Vec2{0, -180}));
    EXPECT_EQ(RegionLabel(), "Other countries and regions");
    EXPECT_LE(screen->TermsAgreeToggle().GetNode().Rect().sizeDelta.x, Agreement::ToggleMaxWidth);
    Shot("agreement_first.png");

    Tap(screen->TermsAgreeToggle().GetNode());
    EXPECT_TRUE(screen->TermsAgreeToggle().IsOn());
    EXPECT_FALSE(screen->IsAgree());
    Tap(screen->PrivacyAgreeToggle().GetNode());
    EXPECT_TRUE(screen->IsAgree());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Se_Ui_CheckOn", "Se_Ui_CheckOn"}));
    Run(0.5f);
    Shot("agreement_both_on_en.png");

    Tap(screen->TermsButton());
    Tap(screen->PrivacyButton());
    Tap(screen->OkButton());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ShowDocument1", "ShowDocument2", "HideAgreement"}));
    // The screen stores nothing itself: the region and the agreement go with the app's save.
    EXPECT_FALSE(host.global.isDoneAgreement);
}

TEST_F(AgreementTest, AfterATermsUpdateTheRegionIsGoneAndTheTogglesStartOffAgain) {
    // With the agreement already done, the layout without the region tray is used. The two later
    // Opens differ just in their reset flag.
    host.global.isDoneAgreement = true;
    Open();
    Tap(screen->TermsAgreeToggle().GetNode());
    Tap(screen->PrivacyAgreeToggle().GetNode());
    ASSERT_TRUE(screen->IsAgree());
    // Back from a document: everything as it was.
    screen->Hide({}, true);
    Open(false);
    EXPECT_TRUE(screen->IsAgree());
    // The entry chain again: off, without the region, lower.
    screen->Hide({}, true);
    Open(true);
    EXPECT_FALSE(screen->RegionTray().GetNode().ActiveSelf());
    EXPECT_EQ(Position(screen->DocsTray().GetNode()), (platform::Vec2{0, 0}));
    EXPECT_EQ(Position(screen->Toggles()), (platform::Vec2{0, -150}));
    EXPECT_FALSE(screen->TermsAgreeToggle().IsOn());
    EXPECT_FALSE(screen->PrivacyAgreeToggle().IsOn());
    Shot("agreement_update_en.png");
}

TEST_F(AgreementTest, HidingDropsTheToggleSounds) {
    Open();
    screen->Hide({}, true);
    // Activated by hand, so nothing that Show sets up runs again. Both calls below are real
    // changes, off to on and back, so a leftover listener would play a sound.
    screen->GetNode().SetActive(true);
    screen->TermsAgreeToggle().SetIsOn(true);
    screen->TermsAgreeToggle().SetIsOn(false);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(screen->TermsAgreeToggle().onValueChanged.ListenerCount(), 0);
}

TEST_F(AgreementTest, TheRegionListMarksPicksAndClosesOnBack) {
    host.global.regionId = 1;
    Open();
    Tap(screen->RegionButton());
    Run(1.0f);
    EXPECT_EQ(screen->status(), Agreement::State::REGION);
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(screen->Regions().List().NumberOfCells(), static_cast<int>(regions.size()));
    // Five rows fit: the list stays clamped and does not move.
    EXPECT_EQ(screen->Regions().List().movementType, platform::ui::ScrollView::MovementType::Clamped);
    ASSERT_NE(Row(1), nullptr);
    EXPECT_TRUE(Row(1)->IsMarked());
    Shot("agreement_regions.png");

    // The marked row again: no sound, nothing changes.
    const size_t before = Sounds().size();
    Tap(Row(1)->GetNode());
    EXPECT_EQ(Sounds().size(), before);
    Tap(Row(3)->GetNode());
    EXPECT_EQ(Sounds().back(), "Se_Ui_CheckOn");
    EXPECT_FALSE(Row(1)->IsMarked());
    EXPECT_TRUE(Row(3)->IsMarked());

    // Back closes only the list; the record keeps its region.
    EXPECT_FALSE(screen->Escape());
    Run(0.5f);
    EXPECT_EQ(screen->status(), Agreement::State::MAIN);
    EXPECT_FALSE(screen->Regions().GetNode().ActiveSelf());
    EXPECT_EQ(host.global.regionId, 1);
    // True leaves the step back to the caller: the screen itself stays open, and the taps below go
    // on using it.
    EXPECT_TRUE(screen->Escape());

    // Opened again it marks the record's region; its OK takes the new one.
    Tap(screen->RegionButton());
    Run(1.0f);
    // Row 3 was marked but never confirmed, so opening the list again goes by the record and marks
    // 1.
    EXPECT_TRUE(Row(1)->IsMarked());
    Tap(Row(5)->GetNode());
    Tap(screen->Regions().OkButton());
    Run(0.5f);
    EXPECT_EQ(host.global.regionId, 5);
    EXPECT_EQ(RegionLabel(), "Indonesia");
    EXPECT_EQ(screen->status(), Agreement::State::MAIN);
    // A confirmed refusal takes the choice back: it goes to the record only with the agreement.
    screen->Refused();
    EXPECT_EQ(host.global.regionId, 1);
}

TEST_F(AgreementTest, ALongListJumpsToTheMarkedRowAndNeverPastTheEnd) {
    std::vector<core::RegionData> many;
    for (int id = 1; id <= 40; ++id) many.push_back({id, id % 2 ? "Japan" : "World"});
    screen->Init(host, many);
    screen->ResetLocalize();
    Open();
    // Row 20 is in the middle of the list; 40 is the last one, where the jump has to stop at the
    // end, a normalized position of 1 with 1e-3 for rounding.
    for (int marked : {20, 40}) {
        host.global.regionId = marked;
        Tap(screen->RegionButton());
        Run(1.0f);
        auto& list = screen->Regions().List();
        // Ids start at 1, so a row's index is its id less one: id 20 is index 19, which must lie
        // between the first and last cells in view.
        EXPECT_GE(list.EndCellViewIndex(), marked - 1) << marked;
        EXPECT_LE(list.StartCellViewIndex(), marked - 1) << marked;
        EXPECT_LE(list.NormalizedScrollPosition(), 1.0f + 1e-3f);
        // Elastic here but clamped for the five regions: the movement type depends on how many
        // rows there are.
        EXPECT_EQ(list.movementType, platform::ui::ScrollView::MovementType::Elastic);
        if (marked == 20) Shot("agreement_long_list_en.png");
        screen->HideRegionSelector();
        Run(0.5f);
    }
}

// The check box stands left of its label, outside the label's rect: a tap on it still switches.
TEST_F(AgreementTest, ATapOnTheCheckBoxSwitchesItsToggle) {
    Open();
    const platform::scene::Node* box = screen->PrivacyAgreeToggle().GetNode().Find("Box");
    ASSERT_NE(box, nullptr);
    // The box's centre must lie left of the toggle's left edge, which is its centre less half its
    // width. Otherwise the tap would land in the toggle's own rect and prove nothing about the
    // child.
    EXPECT_LT(Centre(*box).x, Centre(screen->PrivacyAgreeToggle().GetNode()).x -
                                  screen->PrivacyAgreeToggle().GetNode().Rect().LocalRect().width * 0.5f);
    Tap(*box);
    EXPECT_TRUE(screen->PrivacyAgreeToggle().IsOn());
    EXPECT_FALSE(screen->TermsAgreeToggle().IsOn());
}

TEST_F(AgreementTest, OtherLanguagesFitTheirControls) {
    for (const auto& [id, code] : AllLanguages) {
        // The language changes while the screen exists, so each pass sets the texts again, then
        // hides and reopens the screen. In the first pass Hide meets a screen that has not been
        // shown yet and has to cope with that.
        UseLanguage(id);
        screen->ResetLocalize();
        host.global.regionId = 1;
        screen->Hide({}, true);
        Open();
        Shot(std::string("agreement_first_") + code + ".png");
        // The labels of a pair read at one size, and each fits its box (on the button, the face
        // above the lip) at that size.
        platform::ui::Label& terms = *screen->TermsButton().Label();
        platform::ui::Label& privacy = *screen->PrivacyButton().Label();
        // Sizing each label on its own could give the two texts of a pair different sizes; the
        // screen has to settle on one size that fits both.
        EXPECT_FLOAT_EQ(terms.ResolvedFontSize(), privacy.ResolvedFontSize()) << code;
        EXPECT_FLOAT_EQ(screen->TermsAgreeLabel().ResolvedFontSize(), screen->PrivacyAgreeLabel().ResolvedFontSize())
            << code;
        for (platform::ui::Label* label : {&terms, &privacy, screen->RegionButton().Label(), &screen->TermsAgreeLabel(),
                                           &screen->PrivacyAgreeLabel()})
            ExpectFits(*label, code);
        const float buttonHeight = screen->TermsButton().GetNode().Rect().LocalRect().height;
        EXPECT_LE(terms.GetNode().Rect().LocalRect().height, buttonHeight - 14.0f) << "the lip stays clear";
        Tap(screen->RegionButton());
        Run(1.0f);
        Shot(std::string("agreement_regions_") + code + ".png");
        ExpectFits(screen->Regions().TitleLabel(), code);
        // Closed before the next pass, which hides the screen and taps the region button again.
        screen->HideRegionSelector();
        Run(0.5f);
    }
}

}  // namespace
}  // namespace players
