#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/data/GlobalData.h"
#include "core/data/LanguageData.h"

namespace players {

// The language list's rules: one row per language in table order, the highlighted row, where
// the list scrolls to, and what a switch stores. The switch itself is applied when the list
// closes (OK or Back alike).
class LanguageList {
public:
    explicit LanguageList(std::vector<core::LanguageData> rows) : rows_(std::move(rows)) {}

    const std::vector<core::LanguageData>& Rows() const { return rows_; }

    // Every show starts from the current language.
    void Show(int32_t currentLanguageId) { currentId_ = currentLanguageId; }
    // A tap on another row highlights it (true: the choice changed, play the change sound); a tap
    // on the highlighted row does nothing.
    bool Clicked(int32_t rowId);
    int32_t SelectedId() const { return currentId_; }
    // The highlighted row, or nullptr when the current id names none.
    const core::LanguageData* Selected() const;

    // The last row matching the highlighted id, 0 when none.
    int32_t SelectedIndex() const;
    // The highlighted row's offset from the top: the first row's height times its index.
    float SelectedOffset(float rowHeight) const { return rowHeight * static_cast<float>(SelectedIndex()); }
    // Scroll position (1 = top, 0 = bottom) that puts the highlighted row about in the middle.
    static float ScrollPosition(float offset, float viewHeight, float overflowHeight);

    // The row's label in document "Language".
    static std::string ItemLabel(const core::LanguageData& row) { return "Language_" + row.language; }

    // Closing the list: the highlighted language is stored (the caller saves, reports the
    // language, makes it current with its font and relabels every screen). Nothing is stored
    // when the highlighted id names no row.
    const core::LanguageData* Commit(core::GlobalData& global) const;

private:
    std::vector<core::LanguageData> rows_;
    int32_t currentId_ = 0;
};

}  // namespace players
