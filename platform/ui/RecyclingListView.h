#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/RecyclingListDataSource.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class ListCell;

// A scroll view over a long list that keeps cells only for the rows in view: cells that scroll
// out go back to a pool (inactive, under the content) and are filled again for the rows that
// scroll in. The content is laid out along one axis, the first cell at the top (vertical) or
// the left (horizontal), cells stretched across the other axis.
//
// Scroll position: units from the list's start to the viewport's start edge; normalised, 0 is
// the start and 1 the end (the opposite of ScrollView's y). The data source is a component that the
// list does not own: once it (or its node) is destroyed the list reads as empty. Cells and their
// templates are held the same way, so a screen may destroy either at any time.
class RecyclingListView : public scene::Copyable<RecyclingListView, ScrollView> {
public:
    enum class Direction { Vertical, Horizontal };

    Direction direction = Direction::Vertical;
    float spacing = 0.0f;
    float paddingStart = 0.0f;
    float paddingEnd = 0.0f;

    template <typename Source>
    requires std::is_base_of_v<scene::Component, Source> && std::is_base_of_v<RecyclingListDataSource, Source>
    void SetDataSource(Source* source) {
        dataSourceOwner_ = source;
        dataSource_ = source;
    }
    RecyclingListDataSource* DataSource() const { return dataSourceOwner_ ? dataSource_ : nullptr; }

    RecyclingListView();
    RecyclingListView(const RecyclingListView& other);

    // Asks the data source again for count and sizes, gives back every cell, scrolls to the
    // normalised position and fills the rows in view.
    void ReloadData(float normalizedPosition = 0.0f);
    // Scrolls at once so that the row `dataIndex + cellOffset` (fractions move within a row)
    // stands at the viewport's start edge. Clamped lists stop at the ends; elastic lists may
    // stand past an end and spring back.
    void JumpToDataIndex(int dataIndex, float cellOffset = 0.0f);
    // A cell for the data source: a pooled copy of `prefab`, or a new one.
    ListCell* GetCellView(const ListCell& prefab);
    void RefreshActiveCellViews();
    // Gives back every cell and forgets the data.
    void ClearAll();

    int NumberOfCells() const { return static_cast<int>(sizes_.size()); }
    // First and last data indices in view (-1 when empty).
    int StartCellViewIndex() const { return startIndex_; }
    int EndCellViewIndex() const { return endIndex_; }
    ListCell* GetCellViewAtDataIndex(int dataIndex) const;
    // The cells in view, in data order.
    std::vector<ListCell*> ActiveCells() const;

    float ScrollPosition() const;
    void SetScrollPosition(float position);
    float ScrollSize() const;
    float NormalizedScrollPosition() const;
    // Where a (possibly fractional) row starts, from the list's start.
    float PositionOfIndex(float index) const;

    void RemapReferences(const scene::CloneMap& map) override;

protected:
    void Awake() override;
    void OnScrolled() override;

private:
    bool Vertical() const { return direction == Direction::Vertical; }
    float ViewLength() const;
    void LayoutContent();
    void UpdateVisibleCells();
    void Recycle(ListCell& cell);
    // Forgets cells that were destroyed, and frees pooled cells whose template is gone.
    void DropDeadCells();
    void PlaceCell(ListCell& cell, int dataIndex) const;

    std::vector<float> sizes_;
    std::vector<float> starts_;
    scene::NodeRef<scene::Component> dataSourceOwner_;
    RecyclingListDataSource* dataSource_ = nullptr;
    std::vector<scene::NodeRef<ListCell>> active_;
    std::vector<scene::NodeRef<ListCell>> pool_;
    int startIndex_ = -1;
    int endIndex_ = -1;
    bool updating_ = false;
};

}  // namespace platform::ui
