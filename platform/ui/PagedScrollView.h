#pragma once

#include <memory>

#include "platform/scene/Copyable.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

// A horizontal scroll view of pages (the content's active children, each sized to the
// viewport and laid side by side) that settles on one page. A swipe past swipeThreshold of a
// page's width goes to the neighbour in that direction; a shorter one settles on the nearest
// page. PreviousPage / NextPage / GoToPage animate there at snapSpeed (fraction of the remaining
// distance covered per second, times the frame time); onPageCentred fires with the page index
// each time a move settles. With swipeEnabled off, drags pass through to the parents.
class PagedScrollView : public scene::Copyable<PagedScrollView, ScrollView> {
public:
    float snapSpeed = 10.0f;
    bool swipeEnabled = true;
    float swipeThreshold = 0.1f;
    Signal<int> onPageCentred;

    PagedScrollView();

    int PageCount() const;
    int CurrentPage() const { return page_; }
    void GoToPage(int index);
    // At once, without animation (still reports the centred page).
    void SetPage(int index);
    void NextPage() { GoToPage(page_ + 1); }
    void PreviousPage() { GoToPage(page_ - 1); }
    bool IsSnapping() const { return snapping_; }

    uint32_t HandledPointerEvents() const override { return swipeEnabled ? ScrollView::HandledPointerEvents() : 0u; }
    void OnBeginDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Start() override;
    void Update() override;

private:
    float PageWidth() const;
    void LayoutPages();
    // Content x that centres a page.
    float PagePosition(int index) const;

    int page_ = 0;
    bool snapping_ = false;
    float dragStartX_ = 0.0f;
};

}  // namespace platform::ui
