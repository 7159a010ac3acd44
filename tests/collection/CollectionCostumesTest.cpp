/*
 * Drives the costume screen through its public calls, over a real catalogue and a player record
 * that each test edits, and checks the costume row, the photo button and the curtains. The fixture
 * hands the screen callbacks that write into its own members, so a test reads what the screen
 * asked for from `changes`, `photos` or `opened`. Moves and animations take time, so a test acts,
 * calls Run, and then looks; a check placed before Run is about what happens at once.
 */
#include "collection/CollectionCostumes.h"

#include <gtest/gtest.h>

#include "PhotoFixture.h"
#include "collection/CollectionCostumeCurtain.h"
#include "collection/CollectionCostumeItem.h"
#include "core/services/DeveloperSettings.h"
#include "core/ui/UIButton.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UiBuilder.h"

namespace collection {
namespace {

// The costume screen on the pack's tables, over a stand-in for the camera picture.
class CollectionCostumesTest : public PhotoFixture {
protected:
    void SetUp() override {
        PhotoFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so this check is what
        // keeps the lines below from using a catalogue that was not loaded.
        if (HasFatalFailure()) return;
        AddSounds({"Se_Ui_Curtain_Open", "Se_Ui_Curtain_Close"});
        // The camera's picture behind the stage.
        platform::ui::UiBuilder(engine.GetScene().Root())
            .Child("Camera")
            .Anchor(platform::ui::Anchor::Stretch)
            .Size(0, 0)
            .Image("Home/Background.png");
        // The index is the costume id, so 41 entries reach id 40.
        player.costumeList.assign(41, false);
        for (int id : {1, 2, 3, 5, 8, 24, 40}) player.costumeList[size_t(id)] = true;
        player.titleList.assign(10, false);
        player.costumeId = 2;
        screen = &CollectionCostumes::Create(engine.GetScene().Root());
        // The callbacks capture the fixture and the player is handed over by address, so a test
        // can edit the record after Init and the screen reads the new values the next time it
        // asks.
        screen->host = {.setEnabled = [this](bool on) { SetEnabled(on); },
                        .catalogue = &*catalogue,
                        .player = [this] { return &player; },
                        .marks = &marks,
                        .hideCollectionCostumes = [this] { ++backs; },
                        .capturePhoto = [this] { ++photos; },
                        .changeCostume =
                            [this](const core::CostumeData& c) {
                                // Besides recording the id, this does the host's part and updates
                                // the worn costume, which the screen then reads back to move its
                                // selection.
                                changes.push_back(c.id);
                                player.costumeId = c.id;
                            },
                        .costumeVisible = [this] { return overlay; }};
        screen->Init();
    }
    void TearDown() override {
        // The settings are one shared instance that outlives a test, so the flag is put back
        // before the next test starts.
        core::DeveloperSettings::Instance().noFaceTrackingToggle = false;
        PhotoFixture::TearDown();
    }
    // The curtains are opened only after the showing has had time to end. `opened` rises when the
    // curtain callback comes, so one full opening leaves it at 1.
    void Open() {
        screen->Show({});
        Run(0.6f);
        screen->CurtainOpen([this] { ++opened; });
        Run(1.2f);
    }
    std::vector<int32_t> Listed() const {
        std::vector<int32_t> ids;
        for (const auto& c : screen->CurrentCostumeDataList()) ids.push_back(c.id);
        return ids;
    }
    // Both parts are needed: a button can be interactable by its own flag and still be blocked by
    // a canvas group.
    bool PhotoTappable() const {
        return screen->PhotoButton().IsInteractable() &&
               platform::ui::CanvasGroup::AllowsInteraction(screen->PhotoButton().GetNode());
    }
    float PhotoAlpha() const { return screen->PhotoButton().GetComponent<platform::ui::CanvasGroup>()->alpha; }

    CollectionCostumes* screen = nullptr;
    // An empty value is a third answer beside true and false, and the photo button test uses all
    // three.
    std::optional<bool> overlay = false;
    std::vector<int32_t> changes;
    int backs = 0, photos = 0, opened = 0;
};

// The stage leaves the camera picture open from the stage top's solid velvet to the costume row
// (the game's costume check places its faces in this opening), and the velvet above it is solid
// all along, so no gap shows over the picture's top edge.
TEST_F(CollectionCostumesTest, TheStageOpensTheCameraPictureBetweenItsTopAndTheRow) {
    // The two members are vertical limits and not a point: x is where the solid velvet ends, y is
    // where the costume row begins.
    const platform::Vec2 opening = screen->StageOpening();
    EXPECT_FLOAT_EQ(opening.x, 96);
    EXPECT_FLOAT_EQ(opening.y, 880);
    auto top = platform::render::SpriteCache::Shared().Load("Costume/CurtainTop.png");
    ASSERT_TRUE(top.ok()) << top.error();
    const auto& texture = top.value()->GetTexture();
    const auto area = top.value()->Rect();
    const int tw = texture->Width(), th = texture->Height();
    // The sprite's rect counts from the bottom of the texture while Pixels starts at the top row,
    // so the top edge has to be flipped. A texture 200 high with a rect at y 20 and height 150
    // starts at row 200 - 170 = 30.
    const int first = th - int(area.y + area.height);
    int clear = 0;
    // The stage top is 150 units high on screen, so 96 units cover 96 / 150 of the sprite's rows;
    // a sprite 300 rows high is checked over its first 192. Each pixel has four bytes and the one
    // at offset 3 is alpha.
    for (int row = 0; row < int(opening.x * area.height / 150); ++row)
        for (int col = int(area.x); col < int(area.x + area.width); ++col)
            if (texture->Pixels()[(size_t(first + row) * size_t(tw) + size_t(col)) * 4 + 3] < 255) ++clear;
    EXPECT_EQ(clear, 0);
}

TEST_F(CollectionCostumesTest, SecretCostumesAreListedOnlyWhenOwnedAndLockedOnesCannotBeTapped) {
    Open();
    EXPECT_EQ(opened, 1);
    const auto ids = Listed();
    // 22, 26 and 33 are secret and not owned; secret 24 is owned and stands in its table place.
    EXPECT_EQ(ids.size(), 37u);
    for (int secret : {22, 26, 33}) EXPECT_EQ(std::count(ids.begin(), ids.end(), secret), 0) << secret;
    // With 22 left out, ids 1 to 21 take indexes 0 to 20, 23 takes 21 and 24 takes 22.
    EXPECT_EQ(ids[22], 24);
    CollectionCostumeItem* worn = screen->CellOf(2);
    ASSERT_NE(worn, nullptr);
    EXPECT_TRUE(worn->IsSelected());
    EXPECT_TRUE(worn->IsTappable());
    // Costume 4 is neither owned nor secret, so it has a cell, but a locked one.
    CollectionCostumeItem* locked = screen->CellOf(4);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_FALSE(locked->IsTappable());
    EXPECT_FALSE(locked->IsSelected());
    EXPECT_FALSE(screen->PhotoButton().GetNode().ActiveSelf()) << "no photos before the first collection and medal 4";
    EXPECT_TRUE(screen->BackButton().IsInteractable());
    Render();
    SaveScreenshot("costume-screen.png");
}

TEST_F(CollectionCostumesTest, OpensAtTheWornCostumeAndAnUnlistedOneOpensTheFirstCell) {
    player.costumeId = 40;
    Open();
    EXPECT_NE(screen->CellOf(40), nullptr) << "the last cell is in view";
    // CellOf gives null for a costume whose cell is scrolled out of view, so this shows that the
    // row has moved away from its start.
    EXPECT_EQ(screen->CellOf(1), nullptr);
    screen->Hide({});
    Run(0.5f);
    EXPECT_FALSE(screen->GetNode().ActiveSelf());
    // A secret costume the record claims without owning is not listed: the row starts at the first.
    player.costumeId = 26;
    Open();
    EXPECT_EQ(screen->List().StartCellViewIndex(), 0);
    EXPECT_NE(screen->CellOf(1), nullptr);
}

TEST_F(CollectionCostumesTest, TappingAnotherCostumeChangesItAfterThePunchAndTheWornOneDoesNothing) {
    marks.AddNewCostumeId(0, 3);
    Open();
    CollectionCostumeItem* worn = screen->CellOf(2);
    CollectionCostumeItem* other = screen->CellOf(3);
    ASSERT_NE(worn, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->IsNew());
    // Counted after opening, so the curtain's own sound is already included and cannot be mistaken
    // for one made by the tap.
    const size_t sounds0 = sounds.Started().size();
    worn->Button().Press();
    Run(0.5f);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(sounds.Started().size(), sounds0) << "no sound for the costume already worn";

    other->Button().Press();
    // No time passes between the press and these checks. They separate what happens at once, the
    // new mark going from both the cell and the store, from the change itself, which waits for the
    // animation.
    EXPECT_TRUE(changes.empty()) << "the costume changes when the punch ends";
    EXPECT_FALSE(other->IsNew());
    EXPECT_FALSE(marks.IsNewCostumeId(0, 3));
    Run(0.5f);
    EXPECT_EQ(changes, std::vector<int32_t>{3});
    EXPECT_TRUE(other->IsSelected());
    EXPECT_FALSE(worn->IsSelected());
    EXPECT_NEAR(other->GetNode().Find("Body")->Rect().localScale.x, 1.0f, 1e-3);
}

TEST_F(CollectionCostumesTest, PhotoButtonFollowsTheCostumeOnTheFace) {
    // Every creature caught and the medal held are both needed for the button to exist; whether it
    // can be tapped depends on the overlay alone.
    player.critterNumList.assign(255, 1);
    player.titleList[CollectionCostumes::PhotoTitleId] = true;
    Open();
    ASSERT_TRUE(screen->PhotoButton().GetNode().ActiveSelf());
    EXPECT_FALSE(PhotoTappable());
    EXPECT_FLOAT_EQ(PhotoAlpha(), 0.2f);
    overlay = true;
    Run(0.1f);
    EXPECT_TRUE(PhotoTappable());
    EXPECT_FLOAT_EQ(PhotoAlpha(), 1.0f);
    Render();
    SaveScreenshot("costume-screen-photo.png");
    screen->PhotoButton().GetButton()->Press();
    EXPECT_EQ(photos, 1);
    overlay = false;
    Run(0.1f);
    EXPECT_FALSE(PhotoTappable());
    // Without an overlay the button keeps its state.
    overlay.reset();
    Run(0.1f);
    EXPECT_FALSE(PhotoTappable());

    // Without medal 4 there is no photo button at all.
    screen->CurtainClose({}, 0.3f);
    Run(1.0f);
    // The catch counts stay as they were, so only the missing medal can hide the button.
    player.titleList[CollectionCostumes::PhotoTitleId] = false;
    screen->CurtainOpen({});
    Run(1.2f);
    EXPECT_FALSE(screen->PhotoButton().GetNode().ActiveSelf());
}

TEST_F(CollectionCostumesTest, CurtainsOpenAndCloseOnRealTime) {
    screen->Show({}, true);
    EXPECT_TRUE(screen->CurtainL().IsClosed());
    EXPECT_TRUE(screen->CurtainR().IsClosed());
    Render();
    SaveScreenshot("costume-curtains-closed.png");
    // With scaled time stopped, the curtains can reach their end positions only if they move on
    // unscaled time.
    platform::scene::Time::timeScale = 0.0f;
    screen->CurtainOpen({});
    Run(0.45f);
    Render();
    SaveScreenshot("costume-curtains-opening.png");
    Run(0.8f);
    EXPECT_FALSE(screen->CurtainL().GetNode().ActiveSelf());
    EXPECT_FALSE(screen->CurtainR().GetNode().ActiveSelf());
    EXPECT_NEAR(screen->CurtainL().GetNode().Rect().anchoredPosition.x, -360.0f, 0.5f);
    EXPECT_NEAR(screen->CurtainR().GetNode().Rect().anchoredPosition.x, 360.0f, 0.5f);
    EXPECT_NEAR(screen->CurtainL().LineList()[0]->Rect().localRotationZ, -CollectionCostumeCurtain::SwingDegrees, 0.5f);
    // Siblings draw in child order, so the first child lies furthest back and the last one covers
    // the others. The frame changes place between opening and closing.
    EXPECT_EQ(screen->GetNode().Children().front().get(), &screen->CurtainFrame())
        << "open curtains stand behind the row";
    int closed = 0;
    screen->CurtainClose([&] { ++closed; }, 0.3f);
    EXPECT_EQ(screen->GetNode().Children().back().get(), &screen->CurtainFrame()) << "closing curtains cover the row";
    Run(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(screen->CurtainL().IsClosed());
    EXPECT_TRUE(screen->CurtainR().IsClosed());
    EXPECT_NEAR(screen->CurtainR().LineList()[0]->Rect().localRotationZ, 0.0f, 0.5f);
}

TEST_F(CollectionCostumesTest, WonCostumeRefreshesTheRowAtIt) {
    Open();
    const auto before = Listed();
    EXPECT_EQ(std::count(before.begin(), before.end(), 33), 0);
    player.costumeList[33] = true;
    // The record is changed before Refresh because the row is listed from it. Costume 33 is
    // secret, so owning it adds a cell and 37 becomes 38.
    screen->Refresh(*catalogue->GetCostumeData(33));
    Run(0.1f);
    EXPECT_EQ(Listed().size(), 38u);
    ASSERT_NE(screen->CellOf(33), nullptr);
    EXPECT_TRUE(screen->CellOf(33)->IsTappable());
}

}  // namespace
}  // namespace collection
