#pragma once

#include <cstdint>

#include "game/GameBalance.h"

namespace game {

// The good-brushing test of one frame with a tracked face, and the brushing-hint timer: after
// BrushOutInterval of not-good brushing one hint may show, and no further one until a good
// frame puts the timer back.
class BrushingCheck {
public:
    enum class Mode { Tutorial, Gameplay, CostumePreview };

    struct Verdict {
        bool good = false;
        // The brushing hint this frame asks for (through TakeBrushHint), 0 for none.
        int32_t hint = 0;
        // The brushing hint on screen should hide now that brushing is good again.
        bool hideBrushHint = false;
    };

    // Starts the timer for a session (the tutorial sets it to 0 so its first hint may come at once).
    void Reset(float timer) { hintBrushTimer_ = timer; }

    // One frame with a face: speed s, face size f in percent of the frame width, the id of the
    // hint on screen (0 when the bubble is hidden).
    Verdict Frame(Mode mode, float s, float f, int32_t shownHintId, float dt, const GameBalance& gb);

    // The brushing-hint rule: true when the asked-for hint should show now (the timer then
    // waits for the next good frame).
    bool TakeBrushHint();

    float timer() const { return hintBrushTimer_; }

private:
    float hintBrushTimer_ = 0;
};

}  // namespace game
