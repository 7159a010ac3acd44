#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/data/HintData.h"

namespace game {

// Which hint the speech bubble may show: the bubble's show rule without its animation. A hint
// on screen is replaced only by a different one of equal or higher priority, and once-only
// hints show at most once until Clear (every session reset).
class HintRules {
public:
    static constexpr int32_t ID_Tutorial_FaceOut = 11;
    static constexpr int32_t ID_Tutorial_BrushOut = 12;
    static constexpr int32_t ID_Tutorial_Good = 13;
    static constexpr int32_t ID_Ready = 101;
    static constexpr int32_t ID_Throw = 102;
    static constexpr int32_t ID_Good0 = 1010;
    static constexpr int32_t ID_Good1 = 1021;
    static constexpr int32_t ID_Good2 = 1022;
    static constexpr int32_t ID_Good3 = 1023;
    static constexpr int32_t ID_KeepUp = 1030;
    static constexpr int32_t ID_BossAppear = 1040;
    static constexpr int32_t ID_FaceNear = 1050;
    static constexpr int32_t ID_FaceFar = 1060;
    static constexpr int32_t ID_FaceOut = 1070;
    static constexpr int32_t ID_BrushFast = 1080;
    static constexpr int32_t ID_BrushSlow = 1090;
    static constexpr int32_t ID_BrushOut = 1100;

    explicit HintRules(std::vector<core::HintData> table) : table_(std::move(table)) {}

    // True when the hint may show now; it is then the one on screen (and, when once-only,
    // remembered as shown). A refusal for priority does not mark a once-only hint as shown.
    bool Show(int32_t id);
    // The bubble has hidden (by hand or after its auto-hide).
    void Hide() { onScreen_ = false; }
    // Forgets the last hint and the once-only memory.
    void Clear();

    // The hint on screen or last shown, 0 when none.
    int32_t GetId() const { return current_ ? current_->id : 0; }
    bool IsShowing() const { return onScreen_; }
    // The id on screen, 0 while the bubble is hidden.
    int32_t ShowingId() const { return onScreen_ ? GetId() : 0; }
    const core::HintData* Current() const { return current_ ? &*current_ : nullptr; }

private:
    std::vector<core::HintData> table_;
    std::vector<int32_t> onceList_;
    std::optional<core::HintData> current_;
    bool onScreen_ = false;
};

}  // namespace game
