/*
 * Drives the photo selector in a scene: Reset fills four candidate tiles, ItemClicked picks one,
 * and a confirm box then accepts or cancels the pick. The fixture plays the host and records each
 * close request in closes, so a test reads the outcome from that list. Photos are shared pointers,
 * and their use counts show which ones the selector still holds.
 */
#include "collection/PhotoSelector.h"

#include <gtest/gtest.h>

#include "PhotoFixture.h"
#include "collection/PhotoFrame.h"
#include "collection/PhotoSelectorItem.h"
#include "core/ui/UIButton.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace collection {
namespace {

class PhotoSelectorTest : public PhotoFixture {
protected:
    void SetUp() override {
        PhotoFixture::SetUp();
        // An ASSERT failing in the base SetUp returns only from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        selector = &PhotoSelector::Create(engine.GetScene().Root());
        selector->host = {.hidePhotoSelector = [this](bool ok) { closes.push_back(ok); },
                          .setEnabled = [this](bool on) { SetEnabled(on); },
                          .catalogue = &*catalogue};
        selector->Init();
    }
    bool Tappable(int tile) const { return selector->Item(tile).Button().GetButton()->Interactable(); }

    PhotoSelector* selector = nullptr;
    std::vector<bool> closes;
};

TEST_F(PhotoSelectorTest, TilesShowTheCandidatesUnderTheLandFrameAndEmptyOnesCannotBeChosen) {
    const auto a = TestPhoto();
    const auto b = TestPhoto(288, 352);
    selector->Reset({a, b, a, nullptr}, 3);
    selector->Show({});
    Run(1.0f);
    // Screen-shaped cells, two to a row, within the rows' height.
    const auto cell = selector->CellSize();
    EXPECT_NEAR(cell.x / cell.y, 720.0f / 1280.0f, 1e-3);
    const auto& frames = catalogue->GetTables().photoFrameDataList;
    const auto& frame = frames[size_t(PhotoFrameCover::FrameIndexForLand(frames, 3))];
    EXPECT_EQ(selector->Item(0).GetPhotoFrameData().id, frame.id);
    EXPECT_EQ(selector->Item(0).Frame().GetPhotoFrameData()->subId, 3);
    EXPECT_TRUE(Tappable(0));
    EXPECT_FALSE(Tappable(3)) << "a tile without a photo";
    EXPECT_FLOAT_EQ(selector->OkButton().GetComponent<platform::ui::CanvasGroup>()->alpha, 0.2f);
    // ItemClicked is called directly, past the disabled button, so the method itself must refuse
    // an empty tile.
    selector->ItemClicked(selector->Item(3));
    EXPECT_EQ(selector->GetPhotoSelectorItem(), nullptr);

    selector->ItemClicked(selector->Item(1));
    EXPECT_EQ(selector->GetPhotoSelectorItem(), &selector->Item(1));
    EXPECT_FALSE(Tappable(1)) << "the selected tile";
    EXPECT_FLOAT_EQ(selector->OkButton().GetComponent<platform::ui::CanvasGroup>()->alpha, 1.0f);
    // Moving the choice to tile 0 frees tile 1 again, and makes a the photo that the confirm
    // preview shows below.
    selector->ItemClicked(selector->Item(0));
    EXPECT_TRUE(Tappable(1));
    Render();
    SaveScreenshot("photo-selector.png");

    selector->ShowPhotoSelectorConfirm();
    Run(0.6f);
    EXPECT_EQ(selector->status(), PhotoSelector::State::CONFIRM);
    EXPECT_EQ(selector->Preview().GetTexture(), a);
    Render();
    SaveScreenshot("photo-selector-confirm.png");
    // Back with the box open cancels the box; with it closed it asks to quit.
    selector->Escape();
    Run(0.5f);
    EXPECT_EQ(selector->status(), PhotoSelector::State::MAIN);
    EXPECT_TRUE(closes.empty());
    selector->Escape();
    EXPECT_EQ(closes, std::vector<bool>{false});
    // The host here only records the quit request, so the selector is still open and can confirm
    // again; accepting adds true.
    selector->ShowPhotoSelectorConfirm();
    Run(0.6f);
    selector->HidePhotoSelectorConfirm(true);
    Run(0.5f);
    EXPECT_EQ(closes, (std::vector<bool>{false, true}));
}

TEST_F(PhotoSelectorTest, TheChosenPhotoSurvivesAndEveryOtherIsLetGo) {
    auto a = TestPhoto();
    auto b = TestPhoto();
    // a and b each sit in two tiles, so choosing tile 1 must also release tile 0's copy of a, or
    // its count would be 3.
    selector->Reset({a, a, b, b}, 1);
    selector->ItemClicked(selector->Item(1));
    const auto kept = selector->DestroyOtherPhotos();
    EXPECT_EQ(kept, a);
    // Only the test holds b now; the chosen one is the editor's (the test's copy and `kept`).
    EXPECT_EQ(b.use_count(), 1);
    EXPECT_EQ(a.use_count(), 2);
    // Even the chosen tile gives its photo up: ownership passes to the returned pointer.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(selector->Item(i).GetTexture(), nullptr);

    selector->Reset({a, b, nullptr, nullptr}, 1);
    EXPECT_FALSE(selector->HasNoPhoto());
    selector->DestroyAllPhotos();
    EXPECT_EQ(b.use_count(), 1);
    selector->Reset({}, 1);
    EXPECT_TRUE(selector->HasNoPhoto()) << "four empty tiles: no choice to make";
}

}  // namespace
}  // namespace collection
