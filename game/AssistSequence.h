#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace game {

// Which tooth area the brushing guide shows: one list entry per BrushingAssistInterval. A
// looping list starts over; a non-looping one stays on its last area.
class AssistSequence {
public:
    void Reset(std::vector<int32_t> idList, bool loop);
    // The next step; the area to draw when it changed, none when the guide stays as it is.
    std::optional<int32_t> UpdateAssist();

    int32_t currentId() const { return currentId_; }

private:
    std::vector<int32_t> idList_;
    int32_t currentId_ = 0;
    size_t index_ = 0;
    bool loop_ = false;
};

}  // namespace game
