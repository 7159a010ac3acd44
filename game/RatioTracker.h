#pragma once

namespace game {

// A session ratio in percent with the lowest and highest values seen since the last reset, as
// reported to analytics at the end of play.
struct RatioTracker {
    float value = 0;
    float min = 0;
    float max = 0;

    void Set(float v, bool reset) {
        value = v;
        min = reset || v < min ? v : min;
        max = reset || v > max ? v : max;
    }
};

}  // namespace game
