/*
 * Checks the agreement form's rules without a screen. Show reads the global record, clears both
 * toggles and picks the layout; Accept writes the agreement and its version back when both toggles
 * are on and otherwise leaves the record alone. A clicked region is just a mark in the form until
 * RegionSelected writes it to the record.
 */
#include "players/AgreementForm.h"

#include <gtest/gtest.h>

namespace players {
namespace {

AgreementForm Make() { return AgreementForm({{1, "Japan"}, {2, "Korea"}, {3, "Asia"}, {4, "USA"}, {5, "Other"}}); }

TEST(AgreementForm, BothTogglesAreNeeded) {
    const struct {
        bool terms, privacy, agree;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const auto& c : cases) {
        AgreementForm form = Make();
        core::GlobalData global;
        form.Show(global);
        // Set after Show, because Show switches both toggles off.
        form.SetTermsAgree(c.terms);
        form.SetPrivacyAgree(c.privacy);
        EXPECT_EQ(form.IsAgree(), c.agree);
        EXPECT_EQ(form.Accept(global, 3), c.agree);
        EXPECT_EQ(global.isDoneAgreement, c.agree);
        EXPECT_EQ(global.agreementVersion, c.agree ? 3 : 0);
    }
}

TEST(AgreementForm, LayoutAndTogglesOnShow) {
    AgreementForm form = Make();
    core::GlobalData global;
    form.SetTermsAgree(true);
    form.SetPrivacyAgree(true);
    global.isDoneAgreement = true;
    const auto update = form.Show(global);
    EXPECT_FALSE(update.regionTray);
    EXPECT_FLOAT_EQ(update.docsY, 0);
    EXPECT_FLOAT_EQ(update.togglesY, -150);
    EXPECT_FALSE(form.IsAgree());
    // The argument is the record's done flag: a first agreement shows the region tray and puts the
    // documents and toggles 30 units lower.
    const auto first = AgreementForm::LayoutFor(false);
    EXPECT_TRUE(first.regionTray);
    EXPECT_FLOAT_EQ(first.docsY, -30);
    EXPECT_FLOAT_EQ(first.togglesY, -180);
}

TEST(AgreementForm, RegionList) {
    AgreementForm form = Make();
    core::GlobalData global;
    global.regionId = 2;
    form.Show(global);
    // Set by hand and not through OpenRegions, so the mark on 2 comes from Show.
    form.status = AgreementForm::State::REGION;
    EXPECT_FALSE(form.RegionClicked(2));  // already marked: no sound, no change
    EXPECT_TRUE(form.RegionClicked(4));
    EXPECT_EQ(global.regionId, 2);
    EXPECT_FALSE(form.Escape());  // Back closes only the list
    EXPECT_EQ(form.status, AgreementForm::State::MAIN);
    EXPECT_TRUE(form.Escape());
    // The mark on 4 outlived the closing of the list, so it is what gets written here.
    const auto* row = form.RegionSelected(global);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->label, "USA");
    EXPECT_EQ(global.regionId, 4);
    // An id no row has keeps the marked row.
    global.regionId = 77;
    form.OpenRegions(global);
    EXPECT_EQ(form.Marked()->id, 4);
}

}  // namespace
}  // namespace players
