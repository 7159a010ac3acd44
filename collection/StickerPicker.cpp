/*
 * Keeps the picker's page, selection and list of caught creatures, and works out what each grid
 * cell shows. ResetStampList rebuilds the list and page count, the scroll methods move through the
 * pages in a ring, and Cells turns the current page into table rows. ItemClicked reads the same
 * cells, so a click acts on what the page shows.
 */
#include "collection/StickerPicker.h"

#include <algorithm>
#include <cstdlib>

#include "core/data/Catalogue.h"

namespace collection {
namespace {

// An id outside the list counts as not owned.
bool Flag(const std::vector<bool>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)];
}

bool Caught(const core::PlayerData& player, int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < player.critterNumList.size() &&
           player.critterNumList[static_cast<size_t>(id)] > 0;
}

}  // namespace

// Keeps references to both tables, and cells point into them, so the tables must outlive the
// picker and stay unmoved while those pointers are in use.
StickerPicker::StickerPicker(const std::vector<core::CritterData>& critters, const std::vector<core::StampData>& stamps)
    : critters_(critters), stamps_(stamps) {}

void StickerPicker::Reset(bool collection2Unlocked) {
    collection2Unlocked_ = collection2Unlocked;
    page_ = -SpecialPageNum();
}

void StickerPicker::ResetStampList(const core::PlayerData& player, bool collection2Unlocked) {
    collection2Unlocked_ = collection2Unlocked;
    snagCritters_.clear();
    const core::CritterData* held = nullptr;
    for (const auto& critter : critters_) {
        const bool special = critter.id == core::Catalogue::PindleId;
        if (special && collection2Unlocked_ && Caught(player, critter.id)) {
            // Held back here and added after the first creature with an id above 237, whether or
            // not that one is caught. Before collection 2 opens, the special creature is listed at
            // its normal place.
            held = &critter;
            continue;
        }
        if (Caught(player, critter.id)) snagCritters_.push_back(&critter);
        if (held && critter.id > SpecialListedAfterId) {
            snagCritters_.push_back(held);
            held = nullptr;
        }
    }
    // Tables without a creature above that id still list the special creature, at the end.
    if (held) snagCritters_.push_back(held);
    // Rounds up: 41 creatures give (41 + 19) / 20 = 3 pages, and none give 0.
    pageMax_ = (static_cast<int32_t>(snagCritters_.size()) + MaxItemOfPage - 1) / MaxItemOfPage;
    // With no creature pages the upper bound is -1, so the page falls back to a seal page.
    page_ = std::clamp(page_, -SpecialPageNum(), std::max(-1, pageMax_ - 1));
    selectedPage_ = NoSelection;
    selectedIndex_ = NoSelection;
}

std::array<PickerCell, StickerPicker::MaxItemOfPage> StickerPicker::Cells(const core::PlayerData& player) const {
    std::array<PickerCell, MaxItemOfPage> cells{};
    for (int32_t i = 0; i < MaxItemOfPage; ++i) {
        PickerCell& cell = cells[static_cast<size_t>(i)];
        cell.selected = page_ == selectedPage_ && i == selectedIndex_;
        if (page_ < 0) {
            // With collection 2 open, page -2 shows rows 0 to 19 and page -1 rows 20 to 39.
            // Otherwise page -1 starts at row 0.
            const int32_t row = collection2Unlocked_ ? i + MaxItemOfPage * (2 - std::abs(page_)) : i;
            // A seal table shorter than its pages leaves the missing cells empty.
            if (static_cast<size_t>(row) >= stamps_.size()) continue;
            cell.kind = PickerCell::Kind::SEAL;
            cell.stamp = &stamps_[static_cast<size_t>(row)];
            cell.owned = Flag(player.stampList, cell.stamp->id);
        } else {
            const auto entry = static_cast<size_t>(page_ * MaxItemOfPage + i);
            if (entry >= snagCritters_.size()) continue;
            cell.kind = PickerCell::Kind::CRITTER;
            cell.critter = snagCritters_[entry];
            cell.owned = true;
        }
    }
    return cells;
}

std::optional<PickerTurn> StickerPicker::ScrollRight() {
    if (pageMax_ == 0) return std::nullopt;
    const int32_t from = page_;
    // Past the last creature page it wraps to the first seal page. With 3 creature pages and both
    // seal pages, the order is -2, -1, 0, 1, 2 and back to -2.
    page_ = page_ + 1 > pageMax_ - 1 ? -SpecialPageNum() : page_ + 1;
    const bool wrapped = page_ < from;
    // The background moves on a wrap too, since that also crosses between creatures and seals.
    return PickerTurn{1, wrapped || (from == -1 && page_ == 0)};
}

std::optional<PickerTurn> StickerPicker::ScrollLeft() {
    if (pageMax_ == 0) return std::nullopt;
    const int32_t from = page_;
    page_ = page_ - 1 < -SpecialPageNum() ? pageMax_ - 1 : page_ - 1;
    const bool wrapped = page_ > from;
    return PickerTurn{-1, wrapped || (from == 0 && page_ == -1)};
}

std::optional<PickerCell> StickerPicker::ItemClicked(int32_t index, const core::PlayerData& player,
                                                     core::NewMarks& marks, int slot) {
    if (index < 0 || index >= MaxItemOfPage) return std::nullopt;
    // Choosability is checked before anything is stored, so a refused click keeps the old
    // selection. This cell was built before the new selection, hence the flag set by hand below.
    PickerCell cell = Cells(player)[static_cast<size_t>(index)];
    if (!cell.Choosable()) return std::nullopt;
    selectedPage_ = page_;
    selectedIndex_ = index;
    cell.selected = true;
    if (cell.critter) marks.RemoveNewCritterStampId(slot, cell.critter->id);
    if (cell.stamp) marks.RemoveNewStampId(slot, cell.stamp->id);
    return cell;
}

}  // namespace collection
