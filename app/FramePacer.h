#pragma once

#include <chrono>

namespace app {

// When each frame is shown in a window whose presents do not wait for the display (SDL's
// software renderer, a GPU without vsync): one period after the one before, on an even grid.
// Pacing the start of each frame instead lets the difference in making them reach the screen: a
// frame that takes a camera picture takes several milliseconds more than the one between, and
// was shown that much later, every other frame. A frame late by less than a period keeps the grid
// (the next has what is left of its period); one later than that starts the grid again from
// where it was shown.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(Clock::time_point start) : shown_(start) {}

    // When the frame being made is due on the screen.
    Clock::time_point Due(Clock::duration period) const { return shown_ + period; }
    // The frame due at `due` was shown at `at`.
    void Shown(Clock::time_point due, Clock::time_point at, Clock::duration period) {
        shown_ = at - due >= period ? at : due;
    }

private:
    Clock::time_point shown_;
};

}  // namespace app
