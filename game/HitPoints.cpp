/*
 * Keeps a hit-point count between 0 and its maximum and derives beaten shares from it.
 */
#include "game/HitPoints.h"

#include <algorithm>

namespace game {

HitPoints::HitPoints(int32_t max) : hp_(std::max(max, 1)), max_(std::max(max, 1)) {}

bool HitPoints::Damage(int32_t amount) {
    // The 64-bit sum keeps a huge heal from overflowing before the clamp.
    const int64_t next = static_cast<int64_t>(hp_) - amount;
    hp_ = static_cast<int32_t>(std::clamp<int64_t>(next, 0, max_));
    return hp_ <= 0;
}

float HitPoints::BeatRatio() const { return (1.0f - static_cast<float>(hp_) / static_cast<float>(max_)) * 100.0f; }

bool HitPoints::IsWeak(int32_t eyesOffHp, int32_t tuningHp) const {
    const float beaten = 1.0f - static_cast<float>(hp_) / static_cast<float>(max_);
    // With marks 30 of 100 and a maximum of 200, this turns true below 60 points.
    return beaten > 1.0f - static_cast<float>(eyesOffHp) / static_cast<float>(std::max(tuningHp, 1));
}

}  // namespace game
