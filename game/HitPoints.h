#pragma once

#include <cstdint>

namespace game {

// Hit points of an enemy or the boss. They never drop below 0: a beaten boss stays on screen
// taking hits, and one heal brings it back to 1.
class HitPoints {
public:
    // A maximum below 1 (bad tuning) is read as 1, so ratios never divide by zero.
    explicit HitPoints(int32_t max = 1);

    // Takes `amount` (a negative amount heals, up to the maximum); true when at 0 afterwards.
    bool Damage(int32_t amount);

    int32_t hp() const { return hp_; }
    int32_t max() const { return max_; }
    // Beaten share in percent: (1 - hp / max) x 100.
    float BeatRatio() const;
    // Below the eyes-off mark, written as the beaten share passing 1 - eyesOffHp / tuningHp so
    // that the mark scales with a maximum that differs from the tuning value.
    bool IsWeak(int32_t eyesOffHp, int32_t tuningHp) const;

private:
    int32_t hp_;
    int32_t max_;
};

}  // namespace game
