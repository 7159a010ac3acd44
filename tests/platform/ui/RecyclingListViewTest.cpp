/*
 * Scrolls a list of 90 unit rows in a 450 unit high view and checks which rows have cells and how
 * few cell objects are made. ReloadData asks the data source for row count and sizes, and the
 * source gets each cell from the list's own pool by handing it a template. With 100 rows the
 * content is 9000 units long, so the scroll position ends at 8550. Later tests destroy cells,
 * template and source while the list still uses them.
 */
#include "platform/ui/RecyclingListView.h"

#include <gmock/gmock.h>

#include "UiTestScene.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RecyclingListDataSource.h"

namespace platform::ui {
namespace {

// A data source that is also a component, so it can be destroyed through the scene like one.
// Changes to count show after the next ReloadData, and prefab must be set before that, since
// GetCellView dereferences it unchecked.
class Rows : public scene::Component, public RecyclingListDataSource {
public:
    int count = 100;
    float size = 90.0f;
    ListCell* prefab = nullptr;
    int requests = 0;
    int GetNumberOfCells(RecyclingListView&) override { return count; }
    float GetCellViewSize(RecyclingListView&, int) override { return size; }
    ListCell* GetCellView(RecyclingListView& list, int, int) override {
        ++requests;
        return list.GetCellView(*prefab);
    }
};

// The template row is owned here and stays out of the scene, so it is not counted as a cell and a
// test can free it.
class RecyclingListViewTest : public testing::UiTestScene {
protected:
    RecyclingListViewTest() {
        template_ = std::make_unique<scene::Node>("Row");
        template_->AddComponent<Image>();
        scene::Node& node = AddBox("List", {360, 640}, {600, 450});
        list = &node.AddComponent<RecyclingListView>();
        rows = &node.AddComponent<Rows>();
        rows->prefab = &template_->AddComponent<ListCell>();
        list->SetDataSource(rows);
    }

    // Counts every child of the content, active or not, so cells that are kept there for reuse are
    // included.
    int CellObjects() const { return static_cast<int>(list->Content()->Children().size()); }

    std::unique_ptr<scene::Node> template_;
    Rows* rows = nullptr;
    RecyclingListView* list = nullptr;
};

TEST_F(RecyclingListViewTest, ReloadMakesCellsOnlyForTheRowsInView) {
    list->ReloadData(0.0f);
    EXPECT_EQ(list->StartCellViewIndex(), 0);
    // 450 / 90 = 5 rows fit exactly, so indices 0 to 4 are in view.
    EXPECT_EQ(list->EndCellViewIndex(), 4);
    EXPECT_EQ(CellObjects(), 5);
    ASSERT_EQ(list->ActiveCells().size(), 5u);
    EXPECT_EQ(list->ActiveCells()[2]->dataIndex, 2);
    // Row 2 stands 180 units below the content's top edge.
    EXPECT_FLOAT_EQ(list->ActiveCells()[2]->GetNode().Rect().anchoredPosition.y, -180.0f);
}

TEST_F(RecyclingListViewTest, ReloadAtANormalisedPositionShowsTheRowsThere) {
    list->ReloadData(0.5f);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.5f * (100 * 90 - 450));
    // The position is 4275, and 4275 / 90 = 47.5, so row 47 is cut in half at the top. The lower
    // edge, 4725 / 90 = 52.5, cuts row 52, which makes six cells.
    EXPECT_EQ(list->StartCellViewIndex(), 47);
    EXPECT_EQ(list->EndCellViewIndex(), 52);
    EXPECT_FLOAT_EQ(list->NormalizedScrollPosition(), 0.5f);
}

TEST_F(RecyclingListViewTest, ScrollingReusesPooledCells) {
    list->ReloadData(0.0f);
    // A step of 37 is shorter than a row and does not divide 90, so rows enter and leave at many
    // different offsets.
    for (float p = 0; p < 3000; p += 37) list->SetScrollPosition(p);
    // At most six rows show at once, so the limit leaves room for one spare however far the list
    // scrolls.
    EXPECT_LE(CellObjects(), 7);
    EXPECT_EQ(list->StartCellViewIndex(), int(list->ScrollPosition() / 90));
    for (ListCell* cell : list->ActiveCells()) EXPECT_TRUE(cell->GetNode().ActiveSelf());
}

TEST_F(RecyclingListViewTest, JumpPutsTheRowBeforeAnIndexAtTheTopWithANegativeOffset) {
    list->ReloadData(0.0f);
    // The offset counts in rows: 10 - 1 gives 9 * 90 = 810, and 0.5 below gives 945.
    list->JumpToDataIndex(10, -1.0f);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 9 * 90.0f);
    EXPECT_EQ(list->StartCellViewIndex(), 9);
    list->JumpToDataIndex(10, 0.5f);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 10.5f * 90.0f);
}

TEST_F(RecyclingListViewTest, JumpPastTheEndStopsWhenClampedAndSpringsBackWhenElastic) {
    list->movementType = ScrollView::MovementType::Clamped;
    list->ReloadData(0.0f);
    list->JumpToDataIndex(99);
    // Row 99 starts at 8910, past the end at 8550, so a clamped list stops short of it.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->ScrollSize());

    list->movementType = ScrollView::MovementType::Elastic;
    list->JumpToDataIndex(99);
    // An elastic list takes the overshoot at first, and the frames that follow pull it back.
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 99 * 90.0f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(list->ScrollPosition(), list->ScrollSize(), 0.5f);
    EXPECT_EQ(list->EndCellViewIndex(), 99);
}

TEST_F(RecyclingListViewTest, DraggingScrollsTheList) {
    list->movementType = ScrollView::MovementType::Clamped;
    list->ReloadData(0.0f);
    // Dragging up by 200 units moves the list 200 units on.
    Drag({360, 500}, {360, 700}, 10);
    EXPECT_NEAR(list->ScrollPosition(), 200.0f, 30.0f);
    EXPECT_EQ(list->StartCellViewIndex(), int(list->ScrollPosition() / 90));
}

TEST_F(RecyclingListViewTest, AListThatFitsDoesNotScroll) {
    rows->count = 3;
    list->movementType = ScrollView::MovementType::Clamped;
    list->ReloadData(0.0f);
    // Three rows are 270 units high, less than the view, and the scroll size stays at 0 instead of
    // becoming negative.
    EXPECT_FLOAT_EQ(list->ScrollSize(), 0.0f);
    list->JumpToDataIndex(2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.0f);
    EXPECT_EQ(list->EndCellViewIndex(), 2);
}

TEST_F(RecyclingListViewTest, DestroyedCellsTemplateAndSourceLeaveNothingDangling) {
    list->ReloadData(0.0f);
    // The cell leaves the active list at once, but its node is freed only by the next frame.
    engine.GetScene().Destroy(list->ActiveCells()[1]->GetNode());
    EXPECT_EQ(list->ActiveCells().size(), 4u);
    Frame();  // frees the cell
    // Row 10 is far enough away that all the first rows are given up. Coming back has to supply
    // row 1 afresh.
    list->SetScrollPosition(900.0f);
    list->SetScrollPosition(0.0f);
    EXPECT_EQ(list->ActiveCells().size(), 5u);
    EXPECT_NE(list->GetCellViewAtDataIndex(1), nullptr);

    // Cells pooled for a template that is gone are freed, not handed out for the new one.
    auto next = std::make_unique<scene::Node>("Row2");
    next->AddComponent<Image>();
    // Switched over before the old template is freed, so the source never hands out a dangling
    // pointer.
    rows->prefab = &next->AddComponent<ListCell>();
    template_.reset();
    // 2700 / 90 = 30, a row boundary, so exactly five rows are in view.
    list->SetScrollPosition(2700.0f);
    Frame();
    EXPECT_EQ(list->ActiveCells().size(), 5u);
    EXPECT_LE(CellObjects(), 7);

    // The list clears its pointer to the source as soon as the component is destroyed. The
    // fixture's own rows pointer is not reset, so it must not be used after this.
    engine.GetScene().Destroy(*rows);
    EXPECT_EQ(list->DataSource(), nullptr);
    Frame();
    // Reloading without a source is allowed and leaves an empty list.
    list->ReloadData(0.0f);
    EXPECT_EQ(list->NumberOfCells(), 0);
    EXPECT_TRUE(list->ActiveCells().empty());
}

}  // namespace
}  // namespace platform::ui
