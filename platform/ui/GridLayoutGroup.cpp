/*
 * Overwrites the anchors, size and position of each active child in one pass. Inactive children
 * take no index and so leave no gap.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"

namespace platform::ui {

void GridLayoutGroup::Arrange() {
    scene::Node& node = GetNode();
    int perRow = columns;
    if (perRow <= 0) {
        const float width = node.Rect().Size().x - paddingLeft;
        const float pitch = cellSize.x + spacing.x;
        // The last cell needs no spacing after it, hence the added one: width 320, cells 100 and
        // spacing 10 give 330 / 110 = 3.
        perRow = pitch > 0.0f ? std::max(1, static_cast<int>(std::floor((width + spacing.x) / pitch))) : 1;
    }
    int index = 0;
    for (const auto& child : node.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        const int column = index % perRow;
        const int row = index / perRow;
        scene::RectTransform& rect = child->Rect();
        rect.anchorMin = rect.anchorMax = {0.0f, 1.0f};
        rect.sizeDelta = cellSize;
        const float left = paddingLeft + float(column) * (cellSize.x + spacing.x);
        const float top = paddingTop + float(row) * (cellSize.y + spacing.y);
        // Places the pivot, with y negative downwards: a first 100 by 100 cell with a centred
        // pivot and no padding lands at (50, -50).
        rect.anchoredPosition = {left + rect.pivot.x * cellSize.x, -(top + (1.0f - rect.pivot.y) * cellSize.y)};
        ++index;
    }
    if (fitHeight) {
        // Rounds up: 7 children at 3 per row give 9 / 3 = 3 rows.
        const int rows = (index + perRow - 1) / perRow;
        const float height = paddingTop + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
        // Only a node whose anchors do not stretch vertically can take a height of its own.
        if (node.Rect().anchorMin.y == node.Rect().anchorMax.y) node.Rect().sizeDelta.y = height;
    }
}

}  // namespace platform::ui
