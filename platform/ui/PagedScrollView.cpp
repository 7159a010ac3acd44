/*
 * Lays the content's active children out as a row of viewport-wide pages and keeps one of them,
 * page_, as the place to settle. A drag scrolls freely; its end picks a target page and hands it
 * to GoToPage, which sets snapping_ so that Update moves the content there over the next frames.
 * SetPage jumps there at once. Both lay the pages out again first, so children added or hidden
 * since then are counted.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"
#include "platform/scene/Time.h"

namespace platform::ui {

PagedScrollView::PagedScrollView() {
    vertical = false;
    inertia = false;
}

int PagedScrollView::PageCount() const {
    const scene::Node* content = Content();
    if (content == nullptr) return 0;
    int count = 0;
    for (const auto& child : content->Children())
        if (!child->IsDestroyed() && child->ActiveSelf()) ++count;
    return count;
}

float PagedScrollView::PageWidth() const { return Viewport()->Rect().Size().x; }

// Content hangs from its left edge, so with pages 300 wide, page 2 is shown at x = -600.
float PagedScrollView::PagePosition(int index) const { return -float(index) * PageWidth(); }

void PagedScrollView::LayoutPages() {
    scene::Node* content = Content();
    if (content == nullptr) return;
    const Vec2 size = Viewport()->Rect().Size();
    scene::RectTransform& rect = content->Rect();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 0.5f};
    int index = 0;
    for (const auto& child : content->Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        scene::RectTransform& page = child->Rect();
        page.anchorMin = {0.0f, 0.0f};
        page.anchorMax = {0.0f, 1.0f};
        page.pivot = {0.5f, 0.5f};
        page.sizeDelta = {size.x, 0.0f};
        // Pages pivot at their centre: at a width of 300, page 0 sits at 150 and page 1 at 450.
        page.anchoredPosition = {(float(index) + 0.5f) * size.x, 0.0f};
        ++index;
    }
    rect.sizeDelta = {float(index) * size.x, 0.0f};
}

void PagedScrollView::Start() {
    LayoutPages();
    SetPage(page_);
}

void PagedScrollView::SetPage(int index) {
    LayoutPages();
    const int count = PageCount();
    if (count == 0) return;
    page_ = std::clamp(index, 0, count - 1);
    snapping_ = false;
    StopMovement();
    SetContentPosition({PagePosition(page_), ContentPosition().y});
    onPageCentred.Invoke(page_);
}

void PagedScrollView::GoToPage(int index) {
    LayoutPages();
    const int count = PageCount();
    if (count == 0) return;
    // NextPage on the last page is clamped back to it and simply settles there again.
    page_ = std::clamp(index, 0, count - 1);
    StopMovement();
    snapping_ = true;
}

void PagedScrollView::OnBeginDrag(PointerEventData& data) {
    snapping_ = false;
    dragStartX_ = ContentPosition().x;
    ScrollView::OnBeginDrag(data);
}

void PagedScrollView::OnEndDrag(PointerEventData& data) {
    ScrollView::OnEndDrag(data);
    const float width = PageWidth();
    if (width <= 0.0f) return;
    const float moved = ContentPosition().x - dragStartX_;
    int target = page_;
    if (std::fabs(moved) >= swipeThreshold * width) {
        // Content moving left brings the next page in from the right.
        target = moved < 0.0f ? page_ + 1 : page_ - 1;
    } else {
        target = static_cast<int>(std::lround(-ContentPosition().x / width));
    }
    GoToPage(target);
}

void PagedScrollView::Update() {
    if (!snapping_) {
        ScrollView::Update();
        return;
    }
    // While the pointer holds the content, a snap waits instead of pulling against it.
    if (dragging_) return;
    const float target = PagePosition(page_);
    const float x = ContentPosition().x;
    // At snapSpeed 10, a frame of 0.2 s would give 2; the cap at 1 stops it at the target instead
    // of overshooting.
    const float step = std::clamp(snapSpeed * scene::Time::unscaledDeltaTime, 0.0f, 1.0f);
    float next = x + (target - x) * step;
    // Each step covers only a fraction of what remains, so the last half unit is closed at once to
    // let the move end.
    if (std::fabs(target - next) < 0.5f) next = target;
    SetContentPosition({next, ContentPosition().y});
    if (next == target) {
        snapping_ = false;
        onPageCentred.Invoke(page_);
    }
}

}  // namespace platform::ui
