/*
 * Shows a long list with cells only for the rows in view. ReloadData asks the data source for the
 * row count and sizes, LayoutContent turns them into start offsets and a content length, and
 * scrolling leads to UpdateVisibleCells. That pass recycles cells whose rows have left the view
 * into pool_ and asks the source for cells of the rows that came in. The source normally calls
 * back into GetCellView, which reuses a pooled cell of the same prefab before it instantiates a
 * new one.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ListCell.h"
#include "platform/ui/RecyclingListDataSource.h"

namespace platform::ui {

RecyclingListView::RecyclingListView() { horizontal = false; }

// A copy keeps the settings; cells and data belong to the original.
RecyclingListView::RecyclingListView(const RecyclingListView& other)
    : Copyable(other),
      direction(other.direction),
      spacing(other.spacing),
      paddingStart(other.paddingStart),
      paddingEnd(other.paddingEnd),
      dataSourceOwner_(other.dataSourceOwner_),
      dataSource_(other.dataSource_) {}

void RecyclingListView::RemapReferences(const scene::CloneMap& map) {
    ScrollView::RemapReferences(map);
    // A data source inside the copied subtree becomes the copy's; one outside stays shared.
    scene::Component* owner = dataSourceOwner_.Get();
    if (owner == nullptr) return;
    scene::Component* mapped = map.MapComponent(owner);
    dataSourceOwner_ = mapped;
    // A cast across from the component to the interface it also implements; it gives null when
    // there is no such component.
    dataSource_ = dynamic_cast<RecyclingListDataSource*>(mapped);
}

void RecyclingListView::Awake() {
    // The list scrolls along one axis only, so direction overrides whatever the two flags were set
    // to.
    horizontal = !Vertical();
    vertical = Vertical();
    if (Content() == nullptr) SetContent(&Viewport()->CreateChild("Content"));
    LayoutContent();
}

float RecyclingListView::ViewLength() const {
    const Vec2 size = Viewport()->Rect().Size();
    return Vertical() ? size.y : size.x;
}

void RecyclingListView::LayoutContent() {
    scene::Node* content = Content();
    if (content == nullptr) return;
    const int count = NumberOfCells();
    // Works from sizes_, so a reload must fill that before it calls this.
    starts_.resize(sizes_.size());
    float cursor = paddingStart;
    for (int i = 0; i < count; ++i) {
        starts_[i] = cursor;
        // Spacing goes between rows, not after the last: two rows of 50 with spacing 10 and
        // padding 5 at both ends start at 5 and 65, for a total of 120.
        cursor += sizes_[i] + (i + 1 < count ? spacing : 0.0f);
    }
    const float total = cursor + paddingEnd;
    scene::RectTransform& rect = content->Rect();
    if (Vertical()) {
        rect.anchorMin = {0.0f, 1.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.sizeDelta = {0.0f, total};
    } else {
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {0.0f, 1.0f};
        rect.pivot = {0.0f, 0.5f};
        rect.sizeDelta = {total, 0.0f};
    }
}

float RecyclingListView::ScrollSize() const {
    const scene::Node* content = Content();
    if (content == nullptr) return 0.0f;
    const float total = Vertical() ? content->Rect().sizeDelta.y : content->Rect().sizeDelta.x;
    // Content shorter than the view gives 0, so there is nothing to scroll.
    return std::max(0.0f, total - ViewLength());
}

float RecyclingListView::ScrollPosition() const {
    const Vec2 position = ContentPosition();
    // Scrolling on moves the content up (y grows) or left (x falls). The changed sign makes both
    // directions count up from 0 at the start.
    return Vertical() ? position.y : -position.x;
}

void RecyclingListView::SetScrollPosition(float position) {
    // NaN would pass through the clamp and end up in the content's position, so it is refused
    // here.
    if (!std::isfinite(position)) return;
    if (movementType == MovementType::Clamped) position = std::clamp(position, 0.0f, ScrollSize());
    Vec2 content = ContentPosition();
    if (Vertical()) {
        content.y = position;
    } else {
        content.x = -position;
    }
    SetContentPosition(content);
    UpdateVisibleCells();
}

float RecyclingListView::NormalizedScrollPosition() const {
    const float size = ScrollSize();
    return size > 0.0f ? ScrollPosition() / size : 0.0f;
}

float RecyclingListView::PositionOfIndex(float index) const {
    const int count = NumberOfCells();
    if (count == 0 || !std::isfinite(index)) return 0.0f;
    const float whole = std::floor(index);
    // The limit comes before the cast because converting a float beyond int's range is undefined.
    const int i = static_cast<int>(std::clamp(whole, -1.0e6f, 1.0e6f));
    // Past either end the first or last row's pitch carries on.
    if (i < 0) return starts_[0] + index * (sizes_[0] + spacing);
    // Three rows of 50 with spacing 10 and no padding start at 0, 60 and 120, so index 3 gives 120
    // + 1 * 60 = 180.
    if (i >= count) return starts_[count - 1] + (index - float(count - 1)) * (sizes_[count - 1] + spacing);
    // A fraction counts in pitch, the row plus its spacing: with those rows, index 1.5 gives 60 +
    // 0.5 * 60 = 90.
    return starts_[i] + (index - whole) * (sizes_[i] + spacing);
}

void RecyclingListView::ReloadData(float normalizedPosition) {
    // Recycling resets each cell's data index, so the pass at the end asks the source to fill the
    // rows again even where the indices are the same.
    for (ListCell* cell : ActiveCells()) Recycle(*cell);
    active_.clear();
    sizes_.clear();
    RecyclingListDataSource* source = DataSource();
    const int count = source != nullptr ? std::max(0, source->GetNumberOfCells(*this)) : 0;
    sizes_.reserve(count);
    // A negative size could put starts_ out of order, and the binary searches in
    // UpdateVisibleCells need it ascending.
    for (int i = 0; i < count; ++i) sizes_.push_back(std::max(0.0f, source->GetCellViewSize(*this, i)));
    // Must come before the scroll position is set, since ScrollSize reads the content length
    // written here: 1000 in a view of 400 makes position 0.5 land at 300.
    LayoutContent();
    StopMovement();
    if (!std::isfinite(normalizedPosition)) normalizedPosition = 0.0f;
    SetScrollPosition(normalizedPosition * ScrollSize());
    UpdateVisibleCells();
}

void RecyclingListView::JumpToDataIndex(int dataIndex, float cellOffset) {
    const int count = NumberOfCells();
    if (count == 0) return;
    // Only the index is clamped; cellOffset is added afterwards, so 0.5 lands half a pitch further
    // on.
    dataIndex = std::clamp(dataIndex, 0, count - 1);
    StopMovement();
    SetScrollPosition(PositionOfIndex(float(dataIndex) + cellOffset));
}

void RecyclingListView::ClearAll() {
    for (ListCell* cell : ActiveCells()) Recycle(*cell);
    active_.clear();
    sizes_.clear();
    starts_.clear();
    // The data source stays set, so a later ReloadData can fill the list again.
    startIndex_ = endIndex_ = -1;
    LayoutContent();
}

ListCell* RecyclingListView::GetCellView(const ListCell& prefab) {
    // After this, each pooled reference is alive and has a living prefab, so the loop below can
    // use the cell without a null check.
    DropDeadCells();
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        ListCell* cell = it->Get();
        // Matching by prefab lets one list mix several kinds of row without mixing up their cells.
        if (cell->prefab_.Get() == &prefab) {
            pool_.erase(it);
            cell->GetNode().SetActive(true);
            return cell;
        }
    }
    scene::Scene* scene = GetScene();
    if (scene == nullptr || Content() == nullptr || prefab.IsDestroyed()) return nullptr;
    scene::Node& copy = scene->Instantiate(prefab.GetNode(), Content());
    // The prefab itself may be kept inactive as a template, and its copy has to show.
    copy.SetActive(true);
    ListCell* cell = copy.GetComponent<ListCell>();
    // Ties the cell to its prefab for later reuse; without it DropDeadCells would destroy the cell
    // once it is in the pool.
    if (cell != nullptr) cell->prefab_ = &prefab;
    return cell;
}

ListCell* RecyclingListView::GetCellViewAtDataIndex(int dataIndex) const {
    for (const auto& ref : active_)
        if (ListCell* cell = ref.Get(); cell != nullptr && cell->dataIndex == dataIndex) return cell;
    return nullptr;
}

// Returns a separate vector, so callers can recycle cells or replace active_ while they walk it.
std::vector<ListCell*> RecyclingListView::ActiveCells() const {
    std::vector<ListCell*> cells;
    cells.reserve(active_.size());
    for (const auto& ref : active_)
        if (ListCell* cell = ref.Get()) cells.push_back(cell);
    return cells;
}

void RecyclingListView::RefreshActiveCellViews() {
    for (ListCell* cell : ActiveCells()) {
        // Checked again because refreshing an earlier cell may have destroyed this one.
        if (!cell->IsDestroyed()) cell->RefreshCellView();
    }
}

// Active cells go only when destroyed. Pooled cells also go when their prefab has died:
// GetCellView could never match them again, so their hidden nodes are destroyed too.
void RecyclingListView::DropDeadCells() {
    std::erase_if(active_, [](const scene::NodeRef<ListCell>& ref) { return !ref; });
    scene::Scene* scene = GetScene();
    std::erase_if(pool_, [scene](const scene::NodeRef<ListCell>& ref) {
        ListCell* cell = ref.Get();
        if (cell == nullptr) return true;
        if (cell->prefab_) return false;
        if (scene != nullptr) scene->Destroy(cell->GetNode());
        return true;
    });
}

// Leaves active_ alone, so the caller must clear or rebuild it afterwards, or the cell would stand
// in both lists.
void RecyclingListView::Recycle(ListCell& cell) {
    cell.dataIndex = -1;
    cell.cellIndex = -1;
    cell.GetNode().SetActive(false);
    pool_.emplace_back(&cell);
}

void RecyclingListView::PlaceCell(ListCell& cell, int dataIndex) const {
    scene::RectTransform& rect = cell.GetNode().Rect();
    if (Vertical()) {
        rect.anchorMin = {0.0f, 1.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.sizeDelta = {0.0f, sizes_[dataIndex]};
        // Offsets count down from the content's top edge while y points up, hence the minus.
        rect.anchoredPosition = {0.0f, -starts_[dataIndex]};
    } else {
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {0.0f, 1.0f};
        rect.pivot = {0.0f, 0.5f};
        rect.sizeDelta = {sizes_[dataIndex], 0.0f};
        rect.anchoredPosition = {starts_[dataIndex], 0.0f};
    }
}

void RecyclingListView::OnScrolled() { UpdateVisibleCells(); }

void RecyclingListView::UpdateVisibleCells() {
    // Filling a cell can run code that scrolls the list; a nested call returns here instead of
    // starting a second pass in the middle of this one.
    if (updating_) return;
    updating_ = true;
    const int count = NumberOfCells();
    const float low = ScrollPosition();
    const float high = low + ViewLength();
    int first = -1;
    int last = -1;
    if (count > 0) {
        // Rows are sorted by start: the first row ending past `low`, the last starting before `high`.
        const auto firstIt = std::upper_bound(starts_.begin(), starts_.end(), low) - starts_.begin();
        first = std::max(0, static_cast<int>(firstIt) - 1);
        // Rows of 50 starting at 0, 60, 120 and 180, with low 55 and a view of 100: the search
        // finds row 0, but it ends at 50, so first becomes 1. Row 2 is the last to start before
        // 155, so last is 2.
        if (starts_[first] + sizes_[first] <= low && first + 1 < count) ++first;
        last = static_cast<int>(std::lower_bound(starts_.begin(), starts_.end(), high) - starts_.begin()) - 1;
        last = std::min(last, count - 1);
        // Happens when the view lies wholly before the first row, for example when pulled back
        // past the start.
        if (last < first) first = last = -1;
    }
    startIndex_ = first;
    endIndex_ = last;

    DropDeadCells();
    std::vector<scene::NodeRef<ListCell>> kept;
    for (ListCell* cell : ActiveCells()) {
        if (first >= 0 && cell->dataIndex >= first && cell->dataIndex <= last) {
            kept.emplace_back(cell);
        } else {
            // Recycled before any new cell is asked for, so a row leaving at one end can serve the
            // row entering at the other.
            Recycle(*cell);
        }
    }
    active_ = std::move(kept);
    if (first >= 0) {
        for (int i = first; i <= last; ++i) {
            // Fetched anew for each row, since filling the previous one may have removed the
            // source.
            RecyclingListDataSource* source = DataSource();
            if (source == nullptr) break;
            // Rows that stayed in view keep their cell and are not filled again.
            if (GetCellViewAtDataIndex(i) != nullptr) continue;
            ListCell* cell = source->GetCellView(*this, i, i - first);
            if (cell == nullptr || cell->IsDestroyed()) continue;
            cell->dataIndex = i;
            cell->cellIndex = i - first;
            // The source may hand over a cell that lives elsewhere, but PlaceCell's offsets only
            // fit a child of the content.
            if (cell->GetNode().Parent() != Content()) cell->GetNode().SetParent(Content());
            cell->GetNode().SetActive(true);
            PlaceCell(*cell, i);
            active_.emplace_back(cell);
        }
        DropDeadCells();  // a data source may destroy cells while it fills others
        // New cells were added behind the kept ones: going from rows 3-5 to 2-4 leaves 3, 4, 2.
        // The comparison uses each cell directly, so dead references must already be gone.
        std::sort(active_.begin(), active_.end(),
                  [](const auto& a, const auto& b) { return a.Get()->dataIndex < b.Get()->dataIndex; });
    }
    updating_ = false;
}

}  // namespace platform::ui
