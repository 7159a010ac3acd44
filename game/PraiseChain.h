#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/GameBalance.h"
#include "platform/base/Random.h"

namespace game {

// The praise a run of good strokes earns in play: keep-it-up once the teeth are clean enough,
// a first praise after GoodBrushFirstCount good strokes, then the three alternating praises
// every GoodBrushNiceCount strokes. A not-good frame restarts the run.
class PraiseChain {
public:
    // The candidate photo a praise asks for.
    struct PhotoRequest {
        int32_t priority = 0;
        bool once = true;
    };
    // Shows a hint through the bubble's show rule; true when it was shown.
    using ShowHint = std::function<bool(int32_t id)>;

    // Stand-by: no run.
    void ResetCount() { goodBrushCount_ = 0; }
    // Play start: the three praises in a fresh shuffled order (logic stream).
    void Refill();

    // A stroke in a good frame.
    void GoodStroke() { ++goodBrushCount_; }
    // The praise step of a stroke in play; returns the photo to request, if any.
    std::optional<PhotoRequest> Praise(float cleanRatio, const GameBalance& gb, const ShowHint& show);

    int32_t goodBrushCount() const { return goodBrushCount_; }
    const std::vector<int32_t>& idList() const { return goodBrushIdList_; }

private:
    int32_t goodBrushCount_ = 0;
    std::vector<int32_t> goodBrushIdList_;
};

}  // namespace game
