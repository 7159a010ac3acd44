/*
 * Settles a scroll view on pages in normalised coordinates. Start, the end of a drag and
 * forcePositionUpdate turn the page indices into targetPosition, and Update glides there whenever
 * no drag is on. Scroll events go the other way: the position becomes indices, and a listener's
 * call runs only if they differ from the last reported pair. Both conversions use the stored page
 * spacing, so it must match the page counts.
 */
#include "core/ui/ScrollSnapSelector.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Time.h"

namespace core {

float ScrollSnapSelector::PerPage(int pages) { return pages > 1 ? 1.0f / static_cast<float>(pages - 1) : 0.0f; }

// With 3 pages perPage is 0.5: position 0.7 gives 1.4, page 1, and 0.75 gives 1.5, page 2. The
// clamp handles positions outside 0..1.
int ScrollSnapSelector::IndexAt(float normalized, float perPage, int pages) {
    if (pages <= 1 || perPage <= 0) return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const int index = static_cast<int>(std::nearbyint(normalized / perPage));
    return std::clamp(index, 0, pages - 1);
}

void ScrollSnapSelector::UpdatePerPage() {
    hPerPage = PerPage(horizontalPages);
    vPerPage = PerPage(verticalPages);
}

platform::Vec2 ScrollSnapSelector::SnapPosition() const {
    const platform::Vec2 current = NormalizedPosition();
    return {horizontal && horizontalPages > 0 ? hPerPage * static_cast<float>(hIndex) : current.x,
            vertical && verticalPages > 0 ? vPerPage * static_cast<float>(vIndex) : current.y};
}

void ScrollSnapSelector::UpdateIndices() {
    const platform::Vec2 position = NormalizedPosition();
    if (horizontal && horizontalPages > 0) hIndex = IndexAt(position.x, hPerPage, horizontalPages);
    if (vertical && verticalPages > 0) vIndex = IndexAt(position.y, vPerPage, verticalPages);
}

void ScrollSnapSelector::ReportIndices() {
    hIndexOld = hIndex;
    vIndexOld = vIndex;
}

void ScrollSnapSelector::Start() {
    ScrollView::Start();
    targetPosition = SnapPosition();
    ReportIndices();
}

void ScrollSnapSelector::AddValueChangedListener(std::function<void()> call) {
    onValueChanged.AddListener([this, call = std::move(call)](platform::Vec2) {
        UpdateIndices();
        if (hIndex == hIndexOld && vIndex == vIndexOld) return;
        ReportIndices();
        if (call) call();
    });
}

void ScrollSnapSelector::Update() {
    ScrollView::Update();
    if (!dragging_) {
        const platform::Vec2 position = NormalizedPosition();
        const platform::Vec2 remaining = targetPosition - position;
        if (std::abs(remaining.x) >= 0.00001f || std::abs(remaining.y) >= 0.00001f) {
            StopMovement();
            // Covers a share of the remaining way: smooth 10 at 0.02 s gives 0.2, so 0.5 left
            // becomes 0.4. The clamp keeps a long frame from overshooting.
            const float step = std::clamp(smooth * platform::scene::Time::unscaledDeltaTime, 0.0f, 1.0f);
            platform::Vec2 next = position + remaining * step;
            const platform::Vec2 left = targetPosition - next;
            // Shares alone would only creep closer, so the last stretch is jumped.
            if (std::sqrt(left.x * left.x + left.y * left.y) < 0.009f) next = targetPosition;
            SetNormalizedPosition(next);
        }
    }
    if (forcePositionUpdate) {
        forcePositionUpdate = false;
        targetPosition = SnapPosition();
        ReportIndices();
    }
}

void ScrollSnapSelector::OnBeginDrag(platform::ui::PointerEventData& data) {
    ScrollView::OnBeginDrag(data);
    dragging_ = true;
}

void ScrollSnapSelector::OnEndDrag(platform::ui::PointerEventData& data) {
    ScrollView::OnEndDrag(data);
    // Indices first, since the target is computed from them. The old pair stays, so the next
    // scroll event still sees the change.
    UpdateIndices();
    targetPosition = SnapPosition();
    dragging_ = false;
}

}  // namespace core
