/*
 * Decides which praise a run of good strokes earns and which photo goes with it. Praise tries the
 * steps in order, and a refused hint in the first two falls through to the next.
 */
#include "game/PraiseChain.h"

#include "core/data/Util.h"
#include "game/HintRules.h"

namespace game {

void PraiseChain::Refill() {
    goodBrushIdList_ = {HintRules::ID_Good1, HintRules::ID_Good2, HintRules::ID_Good3};
    Util::Shuffle(goodBrushIdList_);
}

std::optional<PraiseChain::PhotoRequest> PraiseChain::Praise(float cleanRatio, const GameBalance& gb,
                                                             const ShowHint& show) {
    if (cleanRatio >= static_cast<float>(gb.Get(gb.GoodBrushFirstCleanRatio)) && show(HintRules::ID_KeepUp)) {
        goodBrushCount_ = 0;
        return PhotoRequest{4, true};
    }
    // The limit itself is not enough: with a first count of 5, the sixth stroke is the earliest to
    // pass.
    if (goodBrushCount_ <= gb.GoodBrushFirstCount) return std::nullopt;
    if (show(HintRules::ID_Good0)) {
        goodBrushCount_ = 0;
        return PhotoRequest{3, true};
    }
    if (goodBrushCount_ < gb.GoodBrushNiceCount) return std::nullopt;
    if (goodBrushIdList_.empty()) Refill();
    // The praise leaves the list whether or not the bubble took it, so the turns move on.
    const int32_t id = goodBrushIdList_.front();
    goodBrushIdList_.erase(goodBrushIdList_.begin());
    show(id);
    goodBrushCount_ = 0;
    return PhotoRequest{6, false};
}

}  // namespace game
