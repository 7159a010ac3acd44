/*
 * Tries out the screen on which a player picks a partner critter, for new players and from the
 * profile. The selector builds its candidates from the catalogue and asks the host which players
 * exist, so the tests set up players first and then show it; a change made while it is open is
 * followed by Hide and a new Open. Scrolling moves an index round the candidates, and the one
 * shown decides whether OK works or a silhouette appears. Since moves are animated, with the input
 * locked meanwhile, time is run before a result is read.
 */
#include "players/CritterSelector.h"

#include <gtest/gtest.h>

#include <vector>

#include "StepFixture.h"
#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "platform/ui/Label.h"

namespace players {
namespace {

// Holds the selector, the first-collection partners in candidate order, and the answers collected
// from OK and Back.
class CritterSelectorTest : public StepFixture {
protected:
    void SetUp() override {
        StepFixture::SetUp();
        selector = &CritterSelector::Create(engine.GetScene().Root());
        // The host gets a pointer to the catalogue held in the fixture's optional, not a copy, so
        // replacing the catalogue means setting this pointer again.
        selector->host = {.hideCritterSelector = [this](bool ok) { answers.push_back(ok); },
                          .setEnabled = [this](bool on) { SetEnabled(on); },
                          .getPlayerData = [this](int slot) { return GetPlayerData(slot); },
                          .currentPlayer = [this] { return CurrentPlayer(); },
                          .catalogue = &*catalogue};
        selector->Init();
        partners = CritterSelector::Candidates(*catalogue, false);
        // The tests use partners 0, 1 and 2 by index. A fatal failure in SetUp keeps the test body
        // from running, so a shorter list never reaches them.
        ASSERT_GE(partners.size(), 3u);
    }

    // With cancelable false there is no Back button, with reset false the previous candidate is
    // kept, and fromSetting true means the profile of the current player instead of a new player's
    // steps.
    void Open(bool cancelable = true, bool reset = true, bool fromSetting = false) {
        shown = false;
        selector->Show([this] { shown = true; }, cancelable, reset, fromSetting);
        Run(1.5f);
        ASSERT_TRUE(shown);
    }
    // Gives 0 when there is no candidate, so the id can be compared without a null check.
    int ShownId() const { return selector->GetCritterData() ? selector->GetCritterData()->id : 0; }
    bool Silhouette() const { return selector->GetCritter()->GetAttribute() == game::Critter::AttributeSilhouette; }
    // Whether a candidate can be chosen shows in four places that must agree: the silhouette,
    // whether OK can be clicked, the fading of OK, and the label saying it is unavailable.
    void ExpectSelectable(bool selectable) const {
        EXPECT_EQ(Silhouette(), !selectable);
        EXPECT_EQ(Clickable(selector->OkButton()), selectable);
        EXPECT_FLOAT_EQ(GroupAlpha(selector->OkButton().GetNode()), selectable ? 1.0f : 0.2f);
        EXPECT_EQ(selector->UnableLabel().GetNode().ActiveInHierarchy(), !selectable);
    }
    // A player who has caught every creature of the first collection and a few more.
    void QualifyForSecondCollection(core::PlayerData& player) {
        // The row's id is also the index into the player's counts, and a count of 1 marks it as
        // caught.
        for (const core::CritterData& row : catalogue->GetTables().critterDataList)
            if (row.collectionId == 1 || row.id <= 160) player.critterNumList[size_t(row.id)] = 1;
    }

    CritterSelector* selector = nullptr;
    std::vector<core::CritterData> partners;
    std::vector<bool> answers;
    bool shown = false;
};

TEST_F(CritterSelectorTest, ANewPlayerOpensOnTheFirstPartnerNobodyHas) {
    Open(false);
    EXPECT_EQ(selector->Index(), 0);
    ExpectSelectable(true);
    EXPECT_FALSE(selector->BackButton().GetNode().ActiveSelf());  // the first player cannot go back
    const std::string name = Util::GetCritterName(partners[0]);
    // Looks for the name within the label instead of comparing the whole text, as the label may
    // hold more than the name.
    EXPECT_NE(selector->NameLabel().GetText().find(name), std::string::npos) << selector->NameLabel().GetText();
    Run(1.0f);
    Render();
    SaveScreenshot("critter_selector_first.png");

    // Two players already have the first two partners: a third opens on the third one, and the
    // first two are silhouettes that cannot be chosen.
    AddPlayer(0, partners[0].id);
    AddPlayer(1, partners[1].id);
    // Which partners are taken is worked out on showing, so the selector is hidden and opened
    // again after the players are added.
    selector->Hide({}, true);
    Open(true);
    EXPECT_EQ(selector->Index(), 2);
    EXPECT_EQ(ShownId(), partners[2].id);
    ExpectSelectable(true);
    EXPECT_TRUE(Clickable(selector->BackButton()));
    selector->ScrollLeft();
    Run(1.0f);
    EXPECT_EQ(ShownId(), partners[1].id);
    ExpectSelectable(false);
    Render();
    SaveScreenshot("critter_selector_taken.png");
    selector->ScrollLeft();
    Run(1.0f);
    EXPECT_EQ(ShownId(), partners[0].id);
    ExpectSelectable(false);
}

TEST_F(CritterSelectorTest, FromTheProfileTheOwnPartnerStaysChoosable) {
    // The current player gets the second partner and another player the first, so opening on index
    // 1 cannot be confused with simply opening at the start.
    AddPlayer(0, partners[1].id);
    AddPlayer(1, partners[0].id);
    Open(true, true, true);
    EXPECT_EQ(ShownId(), partners[1].id);  // opens on the current player's partner
    ExpectSelectable(true);
    selector->ScrollLeft();
    Run(1.0f);
    EXPECT_EQ(ShownId(), partners[0].id);  // another player's
    ExpectSelectable(false);
    selector->ScrollLeft();
    Run(1.0f);
    EXPECT_EQ(ShownId(), partners.back().id);  // nobody's, past the wrap
    ExpectSelectable(true);

    // A new player's steps treat the current player's partner as taken.
    selector->Hide({}, true);
    Open(true, true, false);
    // The first two partners belong to players, the current one included, so the first free
    // candidate is the third.
    EXPECT_EQ(ShownId(), partners[2].id);
}

TEST_F(CritterSelectorTest, SecondCollectionPartnersOnlyFromTheProfileOfAQualifiedPlayer) {
    core::PlayerData& player = AddPlayer(0, partners[0].id);
    const size_t first = partners.size();
    Open(true, true, true);
    EXPECT_EQ(selector->CandidateList().size(), first);
    QualifyForSecondCollection(player);
    // Makes sure the helper really qualified the player; otherwise the unchanged list for a new
    // player below would prove nothing.
    ASSERT_TRUE(catalogue->IsSnagNewGenerationCritter(&player, 2, 0));
    selector->Hide({}, true);
    Open(true, true, false);
    EXPECT_EQ(selector->CandidateList().size(), first);  // a new player never gets them
    selector->Hide({}, true);
    Open(true, true, true);
    const std::vector<core::CritterData>& all = selector->CandidateList();
    EXPECT_GT(all.size(), first);
    // With both collections in one list, the candidates still have to be in rising order of their
    // player value; equal neighbours are allowed.
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].player, all[i].player);
    bool second = false;
    for (const core::CritterData& row : all) second = second || row.collectionId == 2;
    EXPECT_TRUE(second);
}

TEST_F(CritterSelectorTest, ArrowsAndSwipesWrapAroundWithTheInputLockedWhileTheyMove) {
    Open(false);
    const int last = int(selector->CandidateList().size()) - 1;
    Tap(selector->LeftButton().GetNode());
    EXPECT_TRUE(selector->IsScrolling());
    EXPECT_FALSE(Enabled());
    // About halfway through the move: the index has already wrapped from 0 to the last candidate,
    // but the box has not come back into view.
    Run(0.25f);
    EXPECT_EQ(selector->Index(), last);  // the new candidate is in while the box is faded out
    EXPECT_LT(GroupAlpha(selector->CritterBox()), 0.2f);
    Run(1.0f);
    EXPECT_FALSE(selector->IsScrolling());
    EXPECT_TRUE(Enabled());
    EXPECT_FLOAT_EQ(GroupAlpha(selector->CritterBox()), 1.0f);
    EXPECT_FLOAT_EQ(selector->CritterBox().Rect().anchoredPosition.x, 0.0f);
    Tap(selector->RightButton().GetNode());
    Run(1.0f);
    EXPECT_EQ(selector->Index(), 0);

    // A finger moving left brings the next one, as the right arrow does.
    const platform::Vec2 centre = Centre(selector->CritterBox());
    // Drags 400 units leftwards across the centre of the box; the second drag goes the other way
    // and must undo the step.
    Drag(centre + platform::Vec2{200, 0}, centre - platform::Vec2{200, 0});
    Run(1.0f);
    EXPECT_EQ(selector->Index(), 1);
    Drag(centre - platform::Vec2{200, 0}, centre + platform::Vec2{200, 0});
    Run(1.0f);
    EXPECT_EQ(selector->Index(), 0);
}

TEST_F(CritterSelectorTest, TheButtonsAnswerAndAPickedPartnerJumpsForJoy) {
    Open(true);
    Run(1.0f);
    // This reference is used again after the Hide and Open below, so the test relies on the
    // selector keeping the same critter object between showings.
    game::Critter& critter = *selector->GetCritter();
    EXPECT_TRUE(critter.IsAlive());
    Tap(Centre(*critter.main) + platform::Vec2{0, 60});
    EXPECT_EQ(critter.animStatus, game::Critter::AnimState::GRAD);
    // The jump lasts less than this second, after which the critter goes back to moving by itself.
    Run(1.0f);
    EXPECT_EQ(critter.animStatus, game::Critter::AnimState::MOVE);  // wandering again
    Tap(selector->OkButton().GetNode());
    Tap(selector->BackButton().GetNode());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));

    // A silhouette cannot be tapped into a jump, and its OK does nothing.
    AddPlayer(0, partners[0].id);
    selector->Hide({}, true);
    Open(true);
    selector->ScrollLeft();
    Run(1.0f);
    ASSERT_TRUE(Silhouette());
    Tap(Centre(*critter.main) + platform::Vec2{0, 60});
    EXPECT_EQ(critter.animStatus, game::Critter::AnimState::IDLE);
    Tap(selector->OkButton().GetNode());
    // Still the two answers from before: the tap on a disabled OK adds none.
    EXPECT_EQ(answers.size(), 2u);
}

TEST_F(CritterSelectorTest, ComingBackFromTheBirthStepShowsTheSameCandidate) {
    Open(false);
    selector->ScrollRight();
    Run(1.0f);
    const int id = ShownId();
    // Hidden without the second argument, the screen needs time to go, so it is checked only after
    // the run. The critter is no longer alive by then and must be revived by the next showing.
    selector->Hide({});
    Run(1.0f);
    EXPECT_FALSE(selector->GetNode().ActiveSelf());
    EXPECT_FALSE(selector->GetCritter()->IsAlive());
    Open(false, false);
    EXPECT_EQ(ShownId(), id);
    EXPECT_TRUE(selector->GetCritter()->IsAlive());
    EXPECT_TRUE(selector->GetCritter()->GetNode().ActiveSelf());
}

TEST_F(CritterSelectorTest, NoPartnerInTheTablesLeavesNothingToChoose) {
    core::Catalogue::Tables tables = catalogue->GetTables();
    // A player value of 0 takes a row out of the candidates. Costumes are cleared along with
    // critters, so that neither table offers a partner.
    for (core::CritterData& row : tables.critterDataList) row.player = 0;
    for (core::CostumeData& row : tables.costumeDataList) row.player = 0;
    auto empty = core::Catalogue::Create(std::move(tables));
    ASSERT_TRUE(empty.ok()) << empty.error();
    catalogue.emplace(std::move(empty).value());
    // The old catalogue has been destroyed and a new one built in its place, so the host's pointer
    // is set again before the selector reads it.
    selector->host.catalogue = &*catalogue;
    Open(false);
    EXPECT_TRUE(selector->CandidateList().empty());
    EXPECT_EQ(selector->GetCritterData(), nullptr);
    EXPECT_FALSE(Clickable(selector->OkButton()));
    // With no candidates there is nothing to wrap around to. Both calls must return without
    // starting a move, or the input could stay locked.
    selector->ScrollLeft();
    selector->ScrollRight();
    Run(1.0f);
    EXPECT_FALSE(selector->IsScrolling());
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(selector->GetCritterData(), nullptr);
    Render();
    SaveScreenshot("critter_selector_empty.png");
}

}  // namespace
}  // namespace players
