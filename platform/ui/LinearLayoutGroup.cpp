/*
 * Places a node's children by moving a cursor along one axis from the start padding, then can set
 * the node's own length from where the cursor ends.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include "platform/scene/Node.h"

namespace platform::ui {

void LinearLayoutGroup::Arrange() {
    scene::Node& node = GetNode();
    const bool horizontal = axis_ == Axis::Horizontal;
    float cursor = paddingStart;
    bool first = true;
    for (const auto& child : node.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (!first) cursor += spacing;
        first = false;
        scene::RectTransform& rect = child->Rect();
        // Fixed-size children: anchors at the start edge, centred across the axis.
        const Vec2 size = rect.Size();
        // With both anchors at one point sizeDelta is the whole size, so the size measured under
        // the old anchors is stored before they change.
        rect.sizeDelta = size;
        if (horizontal) {
            rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
            rect.anchoredPosition = {cursor + rect.pivot.x * size.x, (rect.pivot.y - 0.5f) * size.y};
            cursor += size.x;
        } else {
            rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
            // With the cursor at 10, height 40 and pivot 0.5, y is -(10 + 20) = -30.
            rect.anchoredPosition = {(rect.pivot.x - 0.5f) * size.x, -(cursor + (1.0f - rect.pivot.y) * size.y)};
            cursor += size.y;
        }
    }
    if (!fitContent) return;
    const float length = cursor + paddingEnd;
    scene::RectTransform& own = node.Rect();
    // Skipped for stretched anchors, where sizeDelta is not the length.
    if (horizontal && own.anchorMin.x == own.anchorMax.x) own.sizeDelta.x = length;
    if (!horizontal && own.anchorMin.y == own.anchorMax.y) own.sizeDelta.y = length;
}

}  // namespace platform::ui
