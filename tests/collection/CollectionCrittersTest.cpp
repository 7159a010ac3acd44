/*
 * Walks the creature album through its pages, lands, two collections, list and card, and checks
 * what the navigator, the visible nodes and the player record say afterwards. The count stored for
 * a creature drives what is shown: below zero it was never met, zero is met but not caught, and
 * above zero is the number of catches. A test writes those counts, opens the album, acts, and runs
 * time until the slide or animation has ended. Picture reading happens on workers, so the tests
 * about reading ahead also wait for the thread pool. The roster test at the end uses small tables
 * and needs no scene.
 */
#include "collection/CollectionCritters.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PhotoFixture.h"
#include "collection/AlbumRoster.h"
#include "collection/CollectionChangeButton.h"
#include "collection/CollectionCritterDetail.h"
#include "collection/CollectionCritterList.h"
#include "collection/CollectionCritterListItem.h"
#include "collection/CollectionCritterPage.h"
#include "collection/CollectionCritterPageItem.h"
#include "collection/LandIcon.h"
#include "collection/Stamp.h"
#include "core/ui/UIButton.h"
#include "core/ui/UtilAssets.h"
#include "game/Critter.h"
#include "platform/base/ThreadPool.h"
#include "platform/render/SpriteCache.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecyclingListView.h"
#include "tests/collection/World.h"

namespace collection {
namespace {

// The album on the pack's tables, for a player who has met and caught some creatures. Every
// change of the input lock is recorded.
class CollectionCrittersTest : public PhotoFixture {
protected:
    void SetUp() override {
        PhotoFixture::SetUp();
        if (HasFatalFailure()) return;
        AddSounds({"Se_Ui_Cancel", "Se_Ui_Notice"});
        // The index is the creature id, so 255 entries reach id 254. Nothing is met until a test
        // says so.
        player.critterNumList.assign(255, -1);
        album = &CollectionCritters::Create(engine.GetScene().Root());
        album->host = {.setEnabled =
                           [this](bool on) {
                               // SetEnabled gives the current state and `locks` keeps the order of
                               // changes, so a test can also find input that came on for a moment
                               // and went off again.
                               SetEnabled(on);
                               locks.push_back(on);
                           },
                       .showMessage = [this](core::MessageDialog::Message m) { ShowMessage(std::move(m)); },
                       .catalogue = &*catalogue,
                       .player = [this] { return &player; },
                       .savePlayer = [this] { ++saves; },
                       .marks = &marks,
                       .hideCollectionCritters = [this] { ++leaves; }};
        album->Init();
    }
    // Both ends are included: Met(1, 3, 2) writes 2 for creatures 1, 2 and 3. Only the record
    // changes; the album is not told.
    void Met(int from, int to, int count) {
        for (int i = from; i <= to; ++i) player.critterNumList[size_t(i)] = count;
    }
    // Reset comes before Show because it settles the page to open on: the given creature's page,
    // or with null the place where the album was left. Input comes on through the callback of
    // Show, so a test that finds `enabled` true knows the opening has finished.
    void Open(const core::CritterData* at = nullptr) {
        album->Reset(at);
        album->Show([this] { SetEnabled(true); });
        Run(1.0f);
    }
    // The stickers of the front page that show.
    std::vector<CollectionCritterPageItem*> Shown() const {
        // The page's own item order is kept, which the check on drawing order relies on.
        std::vector<CollectionCritterPageItem*> shown;
        for (auto* item : album->FrontPage().Items())
            if (item->IsShown()) shown.push_back(item);
        return shown;
    }
    std::string Counter() const { return album->CounterLabel().GetText(); }

    CollectionCritters* album = nullptr;
    std::vector<bool> locks;
    int leaves = 0;
};

TEST_F(CollectionCrittersTest, PageShowsMetCreaturesAsStickersAndTheUnmetNot) {
    // Land 1 page 1 holds creatures 1 to 8: 1-3 caught, 4-5 met, the rest never met.
    Met(1, 3, 2);
    Met(4, 5, 0);
    // Only creature 2 is marked, so exactly one of the five stickers may show as new.
    marks.AddNewCritterId(0, 2);
    Open();
    EXPECT_EQ(album->status(), CollectionCritters::State::MAIN);
    EXPECT_TRUE(enabled);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 5u);
    int silhouettes = 0;
    for (auto* item : shown) {
        // A creature that was met but not caught can be tapped too, although it is only a
        // silhouette.
        EXPECT_TRUE(item->IsTappable());
        EXPECT_NEAR(item->GetNode().Rect().localScale.x, 1.0f, 1e-3);
        if (item->SnagNum() == 0) ++silhouettes;
        EXPECT_EQ(item->IsNew(), item->GetCritterData()->id == 2);
    }
    EXPECT_EQ(silhouettes, 2);
    // Drawn top to bottom: creatures lower on the page come later, in front.
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i - 1]->GetCritterData()->pageY, shown[i]->GetCritterData()->pageY);
    // Only the three caught creatures count, not the two met ones. The total is the 154 of the
    // first collection and the special creature, which stands there while the second collection is
    // locked.
    EXPECT_EQ(Counter(), "3/155");
    EXPECT_EQ(album->PlayingBgm(), "Bgm_Roster01");
    EXPECT_NEAR(album->LandIcons()[0]->MainScale(), LandIcon::SelectedScale, 1e-3);
    EXPECT_EQ(album->LandIcons()[0]->ShownDots(), 3);
    EXPECT_EQ(album->LandIcons()[1]->ShownDots(), 0);
    EXPECT_FALSE(album->ChangeButton().GetNode().ActiveSelf()) << "the first collection is not complete";
    Render();
    SaveScreenshot("album-collection1.png");
}

TEST_F(CollectionCrittersTest, ArrowsAndSwipesPageThroughEveryLandAndWrap) {
    Met(1, 254, 1);
    Open();
    const int32_t lands = static_cast<int32_t>(album->Navigator().Lands(1).size());
    // Back from the very first page to the last page of the last land.
    album->ButtonL().GetButton()->Press();
    // No frame has run since the press, so the lock has to be set in the press itself.
    EXPECT_FALSE(enabled) << "input is off while the page slides";
    Run(0.5f);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(album->Navigator().landDataIndex(), lands - 1);
    EXPECT_EQ(album->Navigator().landDataPage(), 3);
    EXPECT_EQ(album->FrontPage().LandData().landId, album->Navigator().Lands(1).back().landId);
    EXPECT_EQ(album->FrontPage().Page(), 3);
    EXPECT_FLOAT_EQ(album->FrontPage().GetNode().Rect().anchoredPosition.x, 0.0f);
    // Two page objects take turns as the shown page and the incoming one. After a slide at most
    // one may be active, or the old page would still lie on the screen.
    EXPECT_FALSE(album->Page(0).GetNode().ActiveSelf() && album->Page(1).GetNode().ActiveSelf())
        << "the old page hides";
    EXPECT_NEAR(album->LandIcons()[size_t(lands - 1)]->MainScale(), LandIcon::SelectedScale, 1e-3);
    // And forward again: the first page of the first land.
    album->ScrollRight();
    Run(0.5f);
    EXPECT_EQ(album->Navigator().landDataIndex(), 0);
    EXPECT_EQ(album->Navigator().landDataPage(), 1);

    // A swipe towards the left brings the next page, also when it starts on a sticker.
    const auto before = Shown();
    ASSERT_FALSE(before.empty());
    // The drag starts on a sticker and moves 400 units left. If the sticker took it as a tap, its
    // card would open and the page would stay at 1.
    const platform::Vec2 from = before.front()->GetNode().Rect().WorldPosition() + platform::Vec2{0, 40};
    Drag(from, from + platform::Vec2{-400, 0});
    Run(0.5f);
    EXPECT_EQ(album->Navigator().landDataPage(), 2);
    Drag({150, 500}, {650, 500});
    Run(0.5f);
    EXPECT_EQ(album->Navigator().landDataPage(), 1);

    // A land icon steps through the pages of its land.
    album->SelectLand(*album->LandIcons()[0]);
    Run(0.5f);
    EXPECT_EQ(album->Navigator().landDataPage(), 2);
    album->SelectLand(*album->LandIcons()[3]);
    Run(0.5f);
    EXPECT_EQ(album->Navigator().landDataIndex(), 3);
    EXPECT_EQ(album->Navigator().landDataPage(), 1);

    // Leaving saves where the album stood; opening again starts there.
    album->Hide({});
    Run(1.0f);
    // The lists are indexed by collection number. The saved land is an index from zero and the
    // saved page counts from one, so this is the fourth land at its first page.
    EXPECT_EQ(player.landDataIndexList[1], 3);
    EXPECT_EQ(player.landDataPageList[1], 1);
    EXPECT_GE(saves, 1);
    Open();
    EXPECT_EQ(album->FrontPage().LandData().landId, album->Navigator().Lands(1)[3].landId);
}

// The page the album opens on is read while the transition covers the screen, so Show finds its
// pictures in memory; turning on, only the page shown and the pages either side stay.
TEST_F(CollectionCrittersTest, PagesAreReadAheadAndOnlyTheShownPageAndItsNeighboursStay) {
    Met(1, 254, 1);
    auto& cache = platform::render::SpriteCache::Shared();
    // The order matters: the workers finish reading first, and the single frame after that lets
    // the main thread take in what they read.
    const auto settle = [this] {
        platform::ThreadPool::Shared().WaitIdle();
        Run(1.0f / 60);
    };
    album->Reset();
    album->Prepare();
    settle();
    const core::LandData& first = album->Navigator().Lands(1).front();
    // The album has not been shown yet, so these uses come from Prepare alone. Exactly 1 also
    // means that reading ahead holds each picture once.
    for (const std::string& key : album->FrontPage().PictureKeys(first, 1, 1))
        EXPECT_EQ(cache.UseCount(key), 1) << key << " is read before the album shows";
    EXPECT_EQ(cache.UseCount(Util::LandPageKey(first.landId, 2)), 1) << "and the next page";
    album->Show({});
    Run(1.0f);

    // Every land page in memory, as the album turns through the first collection and back.
    const auto pagesInMemory = [&] {
        // Asks for every page of the collection and not only the ones expected, so a page kept too
        // long is found wherever it belongs.
        std::vector<std::string> live;
        for (const core::LandData& land : album->Navigator().Lands(1))
            for (int page = 1; page <= land.page; ++page)
                if (cache.UseCount(Util::LandPageKey(land.landId, page)) > 0)
                    live.push_back(Util::LandPageKey(land.landId, page));
        return live;
    };
    // Five turns forward and three back, so the page dropped lies behind the shown one at first
    // and ahead of it later.
    for (int turn = 0; turn < 8; ++turn) {
        turn < 5 ? album->ScrollRight() : album->ScrollLeft();
        settle();
        Run(0.5f);
        const AlbumNavigator& at = album->Navigator();
        std::vector<std::string> expected{Util::LandPageKey(at.ShownLand()->landId, at.landDataPage())};
        // A neighbour may belong to another land: before a land's first page comes the last page
        // of the land before it. That is why the land is taken from the neighbour and not from the
        // shown page.
        for (const int direction : {-1, 1}) {
            const AlbumNavigator::Neighbour page = at.NeighbourPage(direction);
            expected.push_back(Util::LandPageKey(page.land->landId, page.page));
        }
        std::vector<std::string> live = pagesInMemory();
        // The live pages come in land order and the expected ones start with the shown page, so
        // both are sorted before they are compared.
        std::sort(live.begin(), live.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(live, expected) << "after turn " << turn;
    }
}

// A land icon that jumps to a page not read ahead slides only once that page's pictures are in
// memory, read on workers: the tap's frame builds nothing, and input stays off until the slide.
TEST_F(CollectionCrittersTest, AJumpToAnotherLandWaitsForItsPicturesReadAhead) {
    Met(1, 254, 1);
    Open();
    const core::LandData& far = album->Navigator().Lands(1)[3];
    const std::vector<std::string> keys = album->FrontPage().PictureKeys(far, 1, 1);
    auto& cache = platform::render::SpriteCache::Shared();
    // This is the premise of the test. Had the pictures been in memory already, the jump would
    // have nothing to wait for.
    ASSERT_EQ(cache.UseCount(keys.front()), 0) << "the fourth land is no neighbour of the first page";
    // Opening the album has already recorded changes, and only those caused by the tap are wanted.
    locks.clear();
    album->SelectLand(*album->LandIcons()[3]);
    Run(1.0f / 60);
    EXPECT_NE(album->FrontPage().LandData().landId, far.landId) << "no page is built in the tap's frame";
    EXPECT_EQ(locks, std::vector<bool>{false});
    platform::ThreadPool::Shared().WaitIdle();
    // One frame after the workers are done is enough for the front page to change, which marks the
    // start of the slide. The half second further down is the slide itself, and input comes back
    // at its end.
    Run(1.0f / 60);
    EXPECT_EQ(album->FrontPage().LandData().landId, far.landId) << "the slide starts once the pictures are in";
    for (const std::string& key : keys) EXPECT_GT(cache.UseCount(key), 0) << key;
    Run(0.5f);
    EXPECT_EQ(locks.back(), true);
    EXPECT_EQ(album->Navigator().landDataIndex(), 3);
}

TEST_F(CollectionCrittersTest, SpecialCreatureLivesOnLandSixWhileTheSecondCollectionIsLocked) {
    // 151 and 3 creatures are caught, which makes the 154 of the counter. The special creature, id
    // 152, is only met, so the second collection stays locked and the album has to show it in the
    // first.
    Met(1, 151, 1);
    Met(153, 155, 1);
    player.critterNumList[152] = 0;
    const core::CritterData* special = catalogue->GetCritterData(core::Catalogue::PindleId);
    ASSERT_NE(special, nullptr);
    // Opening at the special creature (its row names a land of collection 2) stays in
    // collection 1 and opens the page where it stands there.
    ASSERT_EQ(special->collectionId, 2);
    Open(special);
    EXPECT_EQ(album->Navigator().collectionIndex(), 1);
    EXPECT_EQ(album->FrontPage().LandData().landId, 6);
    EXPECT_EQ(album->FrontPage().Page(), 1);
    bool found = false;
    for (auto* item : Shown())
        if (item->GetCritterData()->id == core::Catalogue::PindleId) {
            found = true;
            EXPECT_EQ(item->GetCritterData()->pageX, -430);
            EXPECT_EQ(item->SnagNum(), 0) << "met, so a silhouette";
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(Counter(), "154/155");
    EXPECT_EQ(album->Roster().Of(1).size(), 155u);
    // The roster is ordered by roster number, so the last key is 155: the special creature takes
    // its place at 152 and is not added after the others.
    EXPECT_EQ(album->Roster().Of(1).rbegin()->first, 155);
}

TEST_F(CollectionCrittersTest, SwitchKeepsInputOffUntilTheSecondCollectionShows) {
    // Catching 1 to 155 alone would not do, as the next test shows; the creatures after 155 open
    // the second collection.
    Met(1, 170, 1);
    Open();
    EXPECT_TRUE(album->ChangeButton().GetNode().ActiveSelf());
    EXPECT_TRUE(album->ChangeButton().HasNewBadge());
    // Entry 2 says that collection 2 was left at land index 2, page 2. It is written after
    // opening, so the switch has to read the record at the time it happens.
    player.landDataIndexList = {0, 0, 2};
    player.landDataPageList = {1, 1, 2};
    locks.clear();
    album->CollectionChange();
    // Time is run one frame at a time so that the picture can be taken at frame 40, while the
    // cover is up. The whole loop lasts two seconds.
    for (int i = 0; i < 120; ++i) {
        Run(1.0f / 60);
        if (i == 40) {
            Render();
            SaveScreenshot("album-switch-cover.png");
        }
    }
    Run(0.5f);
    ASSERT_FALSE(locks.empty());
    EXPECT_FALSE(locks.front());
    // Off once at the start, on once at the very end: the slides behind the cover turn nothing on.
    EXPECT_EQ(std::count(locks.begin(), locks.end(), true), 1) << "input came on during the switch";
    EXPECT_TRUE(locks.back());
    EXPECT_TRUE(enabled);
    EXPECT_EQ(album->Navigator().collectionIndex(), 2);
    EXPECT_EQ(player.collectionCritterIndex, 2);
    EXPECT_TRUE(player.isDoneCritterCollectionChange);
    EXPECT_EQ(album->Navigator().landDataIndex(), 2) << "the saved place of collection 2";
    EXPECT_EQ(album->Navigator().landDataPage(), 2);
    EXPECT_EQ(player.landDataIndexList[1], 0) << "collection 1's place was saved";
    // Creatures 156 to 254 are 99, and the special one makes the total 100. Of the caught ones,
    // 156 to 170 are 15, and the special one makes 16.
    EXPECT_EQ(Counter(), "16/100") << "the special creature and 156 to 170";
    EXPECT_EQ(album->PlayingBgm(), "Bgm_Roster02_v2");
    EXPECT_FALSE(album->ChangeButton().HasNewBadge());
    // Dots count from zero, so 1 stands for the second collection.
    EXPECT_EQ(album->ChangeButton().ActiveDot(), 1);
    EXPECT_FALSE(album->CoverImage().ActiveSelf());
    for (auto* item : Shown()) EXPECT_NEAR(item->GetNode().Rect().localScale.x, 1.0f, 1e-3);
    Render();
    SaveScreenshot("album-collection2.png");
}

TEST_F(CollectionCrittersTest, SwitchBeforeTheSecondCollectionOpensOnlyExplains) {
    // Every id 1..155 but no more: the switch shows, and only tells the child to catch more.
    Met(1, 155, 1);
    Open();
    EXPECT_TRUE(album->ChangeButton().GetNode().ActiveSelf());
    album->ChangeButton().Button().GetButton()->Press();
    Run(1.0f);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Util::GetLocalizeText("Roster", "Roster_New_None"));
    EXPECT_EQ(album->Navigator().collectionIndex(), 1);
    EXPECT_FALSE(player.isDoneCritterCollectionChange);
}

TEST_F(CollectionCrittersTest, ListRowsRecycleAndShowEachCreaturesState) {
    Met(1, 40, 3);
    Met(41, 60, 0);
    Open();
    album->SearchButton().GetButton()->Press();
    Run(1.5f);
    EXPECT_EQ(album->status(), CollectionCritters::State::LIST);
    auto& list = album->List().List();
    // 155 entries while locked (with the special creature): 39 rows, only those in view made.
    EXPECT_EQ(list.NumberOfCells(), 39);
    const auto cells = list.ActiveCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_LT(cells.size(), 10u);
    // The list hands out its general cell type. The cast relies on every row of this list being a
    // CollectionCritterListCellView.
    auto& first = static_cast<CollectionCritterListCellView&>(*cells[0]);
    EXPECT_FALSE(first.Item(0).IsUnknown());
    EXPECT_FALSE(first.Item(0).IsSilhouette());
    EXPECT_TRUE(first.Item(0).IsTappable());
    EXPECT_TRUE(first.Item(0).ShowsNumber());
    Render();
    SaveScreenshot("album-list.png");

    // Down to the end: the last row holds 153..155 and hides its fourth item.
    list.JumpToDataIndex(38);
    Run(0.2f);
    // A row has a view only while it is near the visible part, so the jump and the short run have
    // to come before this lookup, and the result is tested for null.
    auto* last = static_cast<CollectionCritterListCellView*>(list.GetCellViewAtDataIndex(38));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->Item(2).GetNode().ActiveSelf());
    EXPECT_FALSE(last->Item(3).GetNode().ActiveSelf());
    // Entry 153 was never met, and unlike a silhouette such a creature cannot be tapped.
    EXPECT_TRUE(last->Item(0).IsUnknown());
    EXPECT_FALSE(last->Item(0).IsTappable());
    // Row 37 starts at entry 148 counting from zero, so its fourth item is entry 151, the creature
    // with roster number 152.
    auto* special = static_cast<CollectionCritterListCellView*>(list.GetCellViewAtDataIndex(37));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->Item(3).GetCritterData()->rosterNumber, 152);
    EXPECT_FALSE(special->Item(3).ShowsNumber()) << "numbers after 151 are hidden in the first collection";
    album->Escape();
    Run(1.0f);
    EXPECT_EQ(album->status(), CollectionCritters::State::MAIN);
    EXPECT_TRUE(enabled);
}

TEST_F(CollectionCrittersTest, CardStepsThroughMetCreaturesAndGoesBackToItsListRow) {
    Met(1, 60, 2);
    // Creature 45 is met but not caught and stands right after 44, so one step to the right leads
    // from a normal card to a silhouette.
    player.critterNumList[45] = 0;
    marks.AddNewCritterId(0, 44);
    Open();
    // The list is opened first because Escape goes back to where the card was opened from. The
    // status LIST_TO_DETAIL keeps that apart from a card opened from a sticker, which has DETAIL.
    album->ShowCollectionCritterList();
    Run(1.5f);
    album->ListToDetail(*catalogue->GetCritterData(44));
    Run(1.5f);
    EXPECT_EQ(album->status(), CollectionCritters::State::LIST_TO_DETAIL);
    auto& card = album->Detail();
    EXPECT_FALSE(marks.IsNewCritterId(0, 44)) << "the card clears the creature's mark";
    EXPECT_EQ(card.NameLabel().GetText(), Util::GetCritterName(*catalogue->GetCritterData(44)));
    ASSERT_NE(card.Actor(), nullptr);
    EXPECT_EQ(card.Actor()->GetAttribute(), game::Critter::AttributeNormal);
    EXPECT_TRUE(card.ButtonR().GetNode().ActiveSelf());
    EXPECT_FALSE(card.SnagLine().Find("Value")->ActiveSelf()) << "the catch count waits for the whole roster";
    // The frame has a size of its own while the catch count is hidden; with every creature caught,
    // FrameSizeWithSnag is expected instead.
    EXPECT_FLOAT_EQ(card.DetailFrame().Rect().sizeDelta.y, CollectionCritterDetail::FrameSize.y);
    Render();
    SaveScreenshot("album-card.png");

    // The next creature is met but not caught: a silhouette with the unknown texts.
    card.ScrollRight();
    EXPECT_FALSE(enabled);
    Run(1.5f);
    EXPECT_TRUE(enabled);
    ASSERT_NE(card.GetCritterData(), nullptr);
    EXPECT_EQ(card.GetCritterData()->id, 45);
    EXPECT_EQ(card.Actor()->GetAttribute(), game::Critter::AttributeSilhouette);
    EXPECT_EQ(card.NameLabel().GetText(), Util::GetLocalizeText("Critter_Name", "Critname_000"));
    // The text for an unknown type goes into the second type field, so the first is hidden.
    EXPECT_FALSE(card.Type1().ActiveSelf());
    EXPECT_TRUE(card.Type2().ActiveSelf());
    EXPECT_EQ(card.Type2Label().GetText(), Util::GetLocalizeText("Critter_Type", "Typename_000"));
    Render();
    SaveScreenshot("album-card-silhouette.png");
    // Back from the left end wraps to the last met creature.
    for (int i = 0; i < 2; ++i) {
        // Two steps go from 45 through 44 to 43. Each is run to its end before the next, since
        // input is off while the card changes.
        card.ScrollLeft();
        Run(1.5f);
    }
    EXPECT_EQ(card.GetCritterData()->id, 43);

    // Back from the card opened from the list returns to the list at the creature's row.
    album->Escape();
    Run(1.5f);
    EXPECT_EQ(album->status(), CollectionCritters::State::LIST);
    // The list returns to the creature the card stepped to and not to the one it was opened with.
    // Creature 43 is entry 42 counting from zero, and 42 / 4 gives row 10.
    EXPECT_EQ(album->List().List().StartCellViewIndex(), 9) << "row 10 minus one row above it";
}

TEST_F(CollectionCrittersTest, OneCatchReadsInTheSingular) {
    // Every creature has to be caught for the count line to show on the card, and each exactly
    // once for the singular.
    Met(1, 254, 1);
    Open();
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    shown.front()->GetNode().Find("Button")->GetComponent<platform::ui::Button>()->Press();
    Run(2.0f);
    ASSERT_EQ(album->status(), CollectionCritters::State::DETAIL);
    const std::string one = Util::GetLocalizeText("Roster", "Roster_Detail_04_1_One");
    // The two texts have to differ, or the check on the label would also pass with the plural one.
    EXPECT_NE(one, Util::GetLocalizeText("Roster", "Roster_Detail_04_1"));
    EXPECT_EQ(album->Detail().SnagNumLabel().GetText(), Util::GetReplaceText(one, "SnagCount", "1"));
}

TEST_F(CollectionCrittersTest, StickerTapOpensTheCardAndBackClosesEachPanelInTurn) {
    Met(1, 254, 5);
    Open();
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    CollectionCritterPageItem& tapped = *shown.front();
    const int32_t id = tapped.GetCritterData()->id;
    tapped.GetNode().Find("Button")->GetComponent<platform::ui::Button>()->Press();
    EXPECT_FALSE(enabled);
    Run(2.0f);
    EXPECT_EQ(album->status(), CollectionCritters::State::DETAIL);
    EXPECT_EQ(album->Detail().GetCritterData()->id, id);
    EXPECT_TRUE(album->Detail().SnagLine().Find("Value")->ActiveSelf()) << "every creature caught";
    EXPECT_EQ(album->Detail().SnagNumLabel().GetText(),
              Util::GetReplaceText(Util::GetLocalizeText("Roster", "Roster_Detail_04_1"), "SnagCount", "5"));
    EXPECT_FLOAT_EQ(album->Detail().DetailFrame().Rect().sizeDelta.y, CollectionCritterDetail::FrameSizeWithSnag.y);
    // Paging does nothing while the card is open.
    album->ScrollRight();
    EXPECT_EQ(album->Navigator().landDataPage(), 1);
    album->Escape();
    Run(1.5f);
    EXPECT_EQ(album->status(), CollectionCritters::State::MAIN);
    EXPECT_TRUE(enabled);
    for (auto* item : Shown()) EXPECT_NEAR(item->GetNode().Rect().localScale.x, 1.0f, 1e-3);
    // On the main page there is no panel left to close, so Escape asks the host to leave. The host
    // callback here only counts, so the album itself stays open.
    album->Escape();
    EXPECT_EQ(leaves, 1);
}

TEST_F(CollectionCrittersTest, CardOfTheOnlyCreatureMetHasNoArrows) {
    Met(5, 5, 1);
    Open();
    album->ListToDetail(*catalogue->GetCritterData(5));
    Run(1.5f);
    EXPECT_FALSE(album->Detail().ButtonR().GetNode().ActiveSelf());
    EXPECT_FALSE(album->Detail().ButtonL().GetNode().ActiveSelf());
    // Called directly, past the hidden button. With nowhere to step to, it may not turn input off,
    // since no slide would follow to turn it on again.
    album->Detail().ScrollRight();
    EXPECT_TRUE(enabled) << "no arrows, no stepping";
    // A second one met in the other collection brings the arrows, and stepping comes back.
    player.critterNumList[200] = 0;
    // The card is closed and opened again after the record has changed, so its arrows are decided
    // anew. A count of 0 is enough, because being met is what matters.
    album->Escape();
    Run(1.5f);
    album->ListToDetail(*catalogue->GetCritterData(5));
    Run(1.5f);
    ASSERT_TRUE(album->Detail().ButtonR().GetNode().ActiveSelf());
    album->Detail().ScrollRight();
    Run(1.5f);
    // The arrows count met creatures of both collections, while a step stays within the open one.
    // From 5 it therefore finds 5 again, and input still has to come back on.
    EXPECT_EQ(album->Detail().GetCritterData()->id, 5);
    EXPECT_TRUE(enabled);
}

TEST_F(CollectionCrittersTest, LongerLanguagesFitTheAlbumAndTheCard) {
    const core::LanguageData* german = Util::GetLanguageData(3);
    ASSERT_NE(german, nullptr);
    // The language is shared by the whole program, and both the default and the text table have to
    // change. The album was built in SetUp with the earlier texts, so ResetLocalize has to renew
    // them.
    Util::SetDefaultLanguageData(*german);
    Util::LoadTFLocalizeData(*german);
    album->ResetLocalize();
    Met(1, 254, 12);
    Open();
    Render();
    SaveScreenshot("album-german.png");
    album->ListToDetail(*catalogue->GetCritterData(7));
    Run(1.5f);
    Render();
    SaveScreenshot("album-card-german.png");
    const core::LanguageData* english = Util::GetLanguageData(1);
    // English is put back because the language would otherwise stay German for the tests that run
    // later.
    Util::SetDefaultLanguageData(*english);
    Util::LoadTFLocalizeData(*english);
}

TEST(AlbumRosterTest, SpecialCreatureJoinsTheFirstCollectionInRosterOrderWhileLocked) {
    auto tables = testing::WorldTables();
    // The special creature has the highest roster number of all: no later entry to stand before.
    tables.critterDataList[size_t(core::Catalogue::PindleId - 1)].rosterNumber = 400;
    const auto catalogue = core::Catalogue::Create(tables).value();
    AlbumRoster roster(catalogue);
    EXPECT_EQ(roster.Of(1).size(), 154u);
    // The argument says whether the second collection is open. With false the special creature
    // joins the first collection, and with true it leaves it again.
    roster.Reformat(false);
    ASSERT_EQ(roster.Of(1).size(), 155u);
    EXPECT_EQ(roster.Of(1).rbegin()->second.id, core::Catalogue::PindleId) << "placed at the end";
    roster.Reformat(false);
    EXPECT_EQ(roster.Of(1).size(), 155u) << "never twice";
    roster.Reformat(true);
    EXPECT_EQ(roster.Of(1).size(), 154u);
    // The roster is keyed by roster number, so the creature is looked up by the 400 it was given
    // above and not by its id.
    EXPECT_EQ(roster.Of(2).count(400), 1u) << "it stays in its own collection";
    // Collection numbers on either side of 1 and 2 give an empty roster and no failure.
    EXPECT_TRUE(roster.Of(0).empty());
    EXPECT_TRUE(roster.Of(3).empty());
}

}  // namespace
}  // namespace collection
