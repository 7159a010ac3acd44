/*
 * Walks a list of area ids one entry per call, and returns an id only if it differs from the
 * current one.
 */
#include "game/AssistSequence.h"

namespace game {

void AssistSequence::Reset(std::vector<int32_t> idList, bool loop) {
    idList_ = std::move(idList);
    // Zero stands for no area yet, so a leading 0 entry yields none.
    currentId_ = 0;
    index_ = 0;
    loop_ = loop;
}

std::optional<int32_t> AssistSequence::UpdateAssist() {
    if (index_ >= idList_.size()) {
        if (!loop_ || idList_.empty()) return std::nullopt;
        index_ = 0;
    }
    const int32_t id = idList_[index_++];
    // A repeated area keeps its brush motion running.
    if (id == currentId_) return std::nullopt;
    currentId_ = id;
    return id;
}

}  // namespace game
