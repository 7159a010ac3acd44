#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/ui/ScrollView.h"

namespace core {

// A scroll view that settles on a grid of pages: after a drag it glides to the nearest page, and
// its listeners hear only when the page changes. An axis with one page (or none) stays where it
// is and always reports page 0.
class ScrollSnapSelector : public platform::ui::ScrollView {
public:
    int hIndex = 0;
    int vIndex = 0;
    int horizontalPages = 3;
    int verticalPages = 3;
    float smooth = 10.0f;
    bool forcePositionUpdate = false;

    ScrollSnapSelector() { UpdatePerPage(); }

    // Runs `call` after a scroll that changed the page indices.
    void AddValueChangedListener(std::function<void()> call);
    // Recomputes the distance between pages after the page counts change.
    void UpdatePerPage();

    // Normalised distance between pages along an axis of `pages`: 0 for fewer than two pages.
    static float PerPage(int pages);
    // The page nearest a normalised position (halves to the even page), within 0..pages-1.
    static int IndexAt(float normalized, float perPage, int pages);

    platform::Vec2 TargetPosition() const { return targetPosition; }
    platform::Vec2 SnapPosition() const;

    void OnBeginDrag(platform::ui::PointerEventData& data) override;
    void OnEndDrag(platform::ui::PointerEventData& data) override;

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateIndices();
    void ReportIndices();

    platform::Vec2 targetPosition;
    float hPerPage = 0.0f;
    float vPerPage = 0.0f;
    int hIndexOld = 0;
    int vIndexOld = 0;
};

}  // namespace core
