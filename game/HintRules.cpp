/*
 * Looks up a hint by id and applies the repeat, priority and once-only checks before making it
 * current.
 */
#include "game/HintRules.h"

#include <algorithm>

namespace game {

bool HintRules::Show(int32_t id) {
    if (onScreen_ && current_ && current_->id == id) return false;
    const auto row = std::find_if(table_.begin(), table_.end(), [id](const core::HintData& r) { return r.id == id; });
    if (row == table_.end()) return false;
    if (onScreen_ && current_ && row->priority < current_->priority) return false;
    if (row->once) {
        if (std::find(onceList_.begin(), onceList_.end(), id) != onceList_.end()) return false;
        onceList_.push_back(id);
    }
    current_ = *row;
    onScreen_ = true;
    return true;
}

void HintRules::Clear() {
    // onScreen_ is kept, so a visible bubble can still be hidden; with no current hint, the next
    // one skips the priority check.
    current_.reset();
    onceList_.clear();
}

}  // namespace game
