#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/CritterData.h"
#include "core/data/NewMarks.h"
#include "core/data/PlayerData.h"
#include "core/data/StampData.h"

namespace collection {

// One cell of the sticker picker's grid.
struct PickerCell {
    enum class Kind { EMPTY, SEAL, CRITTER };
    Kind kind = Kind::EMPTY;
    const core::CritterData* critter = nullptr;
    const core::StampData* stamp = nullptr;
    // Seals not owned show locked and cannot be chosen; creatures listed are always caught.
    bool owned = false;
    bool selected = false;
    bool Choosable() const { return kind != Kind::EMPTY && owned; }
};

// A page turn the picker animates; the background moves when the turn crosses between seal
// and creature pages.
struct PickerTurn {
    int direction = 0;
    bool backgroundMoves = false;
};

// The sticker picker's pages: seal pages first (negative numbers: -1, or -2 and -1 once
// collection 2 is open), then the caught creatures, 20 to a page.
class StickerPicker {
public:
    static constexpr int32_t MaxItemOfPage = 20;
    static constexpr int32_t NoSelection = -9999;
    // The special creature is listed after the first creature above this id once collection 2 is open.
    static constexpr int32_t SpecialListedAfterId = 237;

    StickerPicker(const std::vector<core::CritterData>& critters, const std::vector<core::StampData>& stamps);

    // A new player: opens on the first seal page.
    void Reset(bool collection2Unlocked);
    // Rebuilds the caught list (each editor visit) and clears the selection; the page shown is
    // kept within the pages that exist now.
    void ResetStampList(const core::PlayerData& player, bool collection2Unlocked);

    int32_t page() const { return page_; }
    int32_t pageMax() const { return pageMax_; }
    int32_t SpecialPageNum() const { return collection2Unlocked_ ? 2 : 1; }
    int32_t DotCount() const { return pageMax_ == 0 ? 0 : pageMax_ + SpecialPageNum(); }
    bool IsCurrentDot(int32_t dot) const { return dot + (collection2Unlocked_ ? 0 : 1) == page_ + 2; }
    bool IsSealPage() const { return page_ < 0; }
    // Arrows, swipes and dots only once something is caught.
    bool ShowsArrows() const { return pageMax_ > 0; }
    const std::vector<const core::CritterData*>& snagCritterDataList() const { return snagCritters_; }

    // The cells of the page shown; seal ownership from the player's stampList.
    std::array<PickerCell, MaxItemOfPage> Cells(const core::PlayerData& player) const;

    std::optional<PickerTurn> ScrollRight();
    std::optional<PickerTurn> ScrollLeft();

    // Chooses cell `index` of the page shown and clears its new mark in the player's `slot`:
    // nothing for an index outside the grid, an empty cell or a locked seal.
    std::optional<PickerCell> ItemClicked(int32_t index, const core::PlayerData& player, core::NewMarks& marks,
                                          int slot);
    int32_t selectedPage() const { return selectedPage_; }
    int32_t selectedIndex() const { return selectedIndex_; }

private:
    const std::vector<core::CritterData>& critters_;
    const std::vector<core::StampData>& stamps_;
    std::vector<const core::CritterData*> snagCritters_;
    bool collection2Unlocked_ = false;
    int32_t page_ = -1;
    int32_t pageMax_ = 0;
    int32_t selectedPage_ = NoSelection;
    int32_t selectedIndex_ = NoSelection;
};

}  // namespace collection
