/*
 * Keeps the highlighted language id and derives the chosen row, its index and the scroll position
 * from it; only Commit writes to the global data.
 */
#include "players/LanguageList.h"

#include <algorithm>

namespace players {

bool LanguageList::Clicked(int32_t rowId) {
    if (rowId == currentId_) return false;
    currentId_ = rowId;
    return true;
}

const core::LanguageData* LanguageList::Selected() const {
    const auto row =
        std::find_if(rows_.begin(), rows_.end(), [this](const core::LanguageData& l) { return l.id == currentId_; });
    return row == rows_.end() ? nullptr : &*row;
}

int32_t LanguageList::SelectedIndex() const {
    int32_t index = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id == currentId_) index = static_cast<int32_t>(i);
    }
    return index;
}

float LanguageList::ScrollPosition(float offset, float viewHeight, float overflowHeight) {
    if (overflowHeight <= 0) return 0;
    // With a view of 820, an overflow of 284 and a row at 552, a is 552 - 410 = 142, giving 1 -
    // 142 / 284 = 0.5.
    const float a = offset - viewHeight / 2;
    return 1 - std::min(std::max(a, 0.0f), overflowHeight) / overflowHeight;
}

const core::LanguageData* LanguageList::Commit(core::GlobalData& global) const {
    const core::LanguageData* row = Selected();
    if (row) global.languageId = row->id;
    return row;
}

}  // namespace players
