/*
 * Moves a paged view by calls and by drags, and checks which page it stops on and which pages it
 * reports. Moves are animated, so a test starts one, calls Settle to run frames until the snap
 * ends, and only then reads the page, the content position or the recorded reports.
 */
#include "platform/ui/PagedScrollView.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"

namespace platform::ui {
namespace {

// Three pages, each 400 units wide like the view, so page 1 puts the content at x -400.
class PagedScrollViewTest : public testing::UiTestScene {
protected:
    PagedScrollViewTest() {
        scene::Node& node = AddBox("Pages", {360, 640}, {400, 300});
        paged = &node.AddComponent<PagedScrollView>();
        scene::Node& content = node.CreateChild("Content");
        for (int i = 0; i < 3; ++i) content.CreateChild("Page").AddComponent<Image>();
        paged->SetContent(&content);
        paged->onPageCentred.AddListener([this](int page) { centred.push_back(page); });
        Frame();
        // Forgets anything reported while setting up, so tests see only the reports they cause.
        centred.clear();
    }
    // The limit of 200 frames turns a snap that never ends into a failed check instead of a hang.
    void Settle() {
        for (int i = 0; i < 200 && paged->IsSnapping(); ++i) Frame();
    }
    PagedScrollView* paged = nullptr;
    std::vector<int> centred;
};

TEST_F(PagedScrollViewTest, NextAndPreviousSettleOnPagesAndReportThem) {
    paged->NextPage();
    Settle();
    EXPECT_EQ(paged->CurrentPage(), 1);
    EXPECT_FLOAT_EQ(paged->Content()->Rect().anchoredPosition.x, -400.0f);
    paged->NextPage();
    paged->NextPage();  // past the last page: stays on it
    Settle();
    paged->PreviousPage();
    Settle();
    // The two NextPage calls before Settle give one report of page 2.
    EXPECT_THAT(centred, ::testing::ElementsAre(1, 2, 1));
}

TEST_F(PagedScrollViewTest, SwipeLeftGoesToTheNextPageAndShortDragsSettleBack) {
    Drag({460, 640}, {360, 640});  // 100 units = a quarter page
    Settle();
    EXPECT_EQ(paged->CurrentPage(), 1);
    Drag({360, 640}, {340, 640});  // 20 units: too short
    Settle();
    EXPECT_EQ(paged->CurrentPage(), 1);
    // The second 1 comes from the short drag: settling back reports the page again.
    EXPECT_THAT(centred, ::testing::ElementsAre(1, 1));
}

TEST_F(PagedScrollViewTest, SwipeSwitchedOffLeavesThePageAndHigherSnapSpeedArrivesSooner) {
    paged->swipeEnabled = false;
    Drag({460, 640}, {260, 640});
    Settle();
    EXPECT_EQ(paged->CurrentPage(), 0);
    EXPECT_FLOAT_EQ(paged->Content()->Rect().anchoredPosition.x, 0.0f);

    // Both runs start from page 0 and head for page 1, so the frame counts differ only through the
    // speed.
    auto framesToSettle = [&](float speed) {
        paged->snapSpeed = speed;
        paged->SetPage(0);
        paged->NextPage();
        int frames = 0;
        while (paged->IsSnapping() && frames < 500) {
            Frame();
            ++frames;
        }
        return frames;
    };
    EXPECT_LT(framesToSettle(100.0f), framesToSettle(10.0f));
}

}  // namespace
}  // namespace platform::ui
