#pragma once

#include <cstdint>

#include "collection/AlbumPage.h"

namespace collection {

// Holding the reset button: a 3-2-1 countdown, then every sticker flies off the photo. The
// countdown and the reset-all are separate: releasing the button (or resuming from a pause)
// cancels a countdown, but once the reset-all has begun it always runs to its end.
class ResetAllGesture {
public:
    enum class Phase { IDLE, COUNTING_DOWN, RESETTING_ALL };
    // One countdown step lasts 0.92 s, after the box's 0.6 s opening.
    static constexpr float StepSeconds = 0.92f;
    static constexpr float CountDownSeconds = 0.6f + 3 * StepSeconds;

    Phase phase() const { return phase_; }
    // The screen-blocking cover stays on through both phases.
    bool CoverActive() const { return phase_ != Phase::IDLE; }

    // Press: starts the countdown (not while a reset-all runs).
    bool Press();
    // Release or resume: true when a countdown was cancelled. The button's shake, sound and
    // scale are reset in both phases; only the countdown is stopped.
    bool Release();
    // The countdown reached its end: true when the reset-all starts now.
    bool CountDownEnded();
    // The reset-all finished: the cover goes off.
    void ResetAllEnded();

    // Button growth and explosion size by sticker count.
    static bool IsLargeExplosion(int32_t stickerCount);
    static float Growth(int32_t stickerCount) { return IsLargeExplosion(stickerCount) ? 1.5f : 1.2f; }

    // The unit direction a sticker flies in, away from the layer's centre. A sticker exactly at
    // the centre draws a random direction, drawn again while it comes out as zero.
    static Point2 FlyOutDirection(Point2 fromCentre);
    // The random spin of a flying sticker, whole degrees in [-720, 720).
    static int32_t FlyOutSpin();

private:
    Phase phase_ = Phase::IDLE;
};

}  // namespace collection
