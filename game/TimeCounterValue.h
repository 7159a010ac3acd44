#pragma once

#include <cstdint>

namespace game {

// The whole seconds the time display shows and whether it pulses (the last BlinkTimeCount
// seconds).
class TimeCounterValue {
public:
    // ceil(t); a non-finite or huge time is kept within the int range rather than cast as is.
    static int32_t Seconds(float t);
    // True when the shown value changed (or `force`); the display is then redrawn.
    bool SetTime(float t, bool force);
    bool Pulsing() const;

    int32_t timeInt() const { return timeInt_; }

private:
    int32_t timeInt_ = 0;
};

}  // namespace game
