/*
 * Checks where the grid and linear layout groups put their children and how they resize their own
 * node to fit. Each test sets the layout up, calls Arrange directly and then reads the resulting
 * rects.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/LinearLayoutGroup.h"

namespace platform::ui {
namespace {

class GridLayoutGroupTest : public testing::UiTestScene {};

TEST_F(GridLayoutGroupTest, PlacesCellsRowByRowFromTheUpperLeft) {
    scene::Node& grid = AddBox("Grid", {360, 640}, {400, 400});
    auto& layout = grid.AddComponent<GridLayoutGroup>();
    layout.cellSize = {100, 50};
    layout.spacing = {10, 20};
    layout.columns = 3;
    layout.fitHeight = true;
    for (int i = 0; i < 5; ++i) grid.CreateChild("Cell");
    grid.CreateChild("Hidden").SetActive(false);
    layout.Arrange();
    // Cell 4 is the second of row 2: left 110, top 70 from the grid's upper-left corner.
    const Vec2 world = grid.Child(4)->Rect().WorldPosition();
    // Read after Arrange, because fitting the height changes the grid's own rect and with it the
    // corner measured from.
    const Rect gridRect = grid.Rect().LocalRect();
    const Vec2 upperLeft = grid.Rect().LocalToWorld().Apply({gridRect.XMin(), gridRect.YMax()});
    EXPECT_FLOAT_EQ(world.x - upperLeft.x, 110 + 50);
    EXPECT_FLOAT_EQ(upperLeft.y - world.y, 70 + 25);
    // Five cells in three columns make two rows: 2 * 50 plus one gap of 20.
    EXPECT_FLOAT_EQ(grid.Rect().sizeDelta.y, 120.0f);
}

TEST_F(GridLayoutGroupTest, LinearGroupsLineChildrenUpWithSpacing) {
    scene::Node& row = AddBox("Row", {360, 640}, {600, 100});
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.paddingStart = 5;
    layout.fitContent = true;
    row.CreateChild("A").Rect().sizeDelta = {100, 40};
    row.CreateChild("B").Rect().sizeDelta = {50, 40};
    layout.Arrange();
    // Start padding, A's width, one gap, then half of B's width to reach its centre.
    EXPECT_FLOAT_EQ(row.Child(1)->Rect().LocalPosition().x - row.Rect().LocalRect().XMin(), 5 + 100 + 10 + 25);
    // 5 + 100 + 10 + 50, with no gap after the last child.
    EXPECT_FLOAT_EQ(row.Rect().sizeDelta.x, 165.0f);
}

}  // namespace
}  // namespace platform::ui
