/*
 * Rounds a time up to the whole second shown and derives the pulse from that number alone.
 */
#include "game/TimeCounterValue.h"

#include <cmath>

#include "game/GameBalance.h"

namespace game {

int32_t TimeCounterValue::Seconds(float t) {
    if (std::isnan(t)) return 0;
    const float n = std::ceil(t);
    // This is the largest float below 2^31, so the cast below cannot overflow.
    if (n >= 2147483520.0f) return INT32_MAX;
    if (n <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(n);
}

bool TimeCounterValue::SetTime(float t, bool force) {
    const int32_t n = Seconds(t);
    if (n == timeInt_ && !force) return false;
    timeInt_ = n;
    return true;
}

bool TimeCounterValue::Pulsing() const { return timeInt_ > 0 && timeInt_ <= GameBalance::BlinkTimeCount; }

}  // namespace game
