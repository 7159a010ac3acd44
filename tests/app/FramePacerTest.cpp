#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// Frames made in 3, 10, 3, 10 ... ms (every other one takes a camera picture) are shown one
// period apart; one late by less than a period keeps the grid, so the next is shown on it again;
// one late by more starts the grid from where it was shown.
TEST(FramePacer, ShowsFramesOnAnEvenGridHoweverLongEachTookToMake) {
    constexpr Clock::duration Period = 16667us;
    const Clock::time_point start{};
    FramePacer pacer(start);
    Clock::time_point now = start;
    std::vector<Clock::time_point> shown;
    // Makes a frame in `making` after the last one was shown, and shows it when it is due.
    const auto frame = [&](Clock::duration making) {
        const Clock::time_point due = pacer.Due(Period);
        now += making;
        if (now < due) now = due;  // the wait before the present
        pacer.Shown(due, now, Period);
        shown.push_back(now);
    };
    for (int k = 0; k < 8; ++k) frame(k % 2 ? 10ms : 3ms);
    for (size_t k = 1; k < shown.size(); ++k) EXPECT_EQ(shown[k] - shown[k - 1], Period) << "frame " << k;

    frame(22ms);  // late by 5.3 ms
    frame(3ms);   // shown on the grid again
    EXPECT_EQ(shown.back() - shown[shown.size() - 3], 2 * Period);

    frame(40ms);  // late by more than a period
    const Clock::time_point late = shown.back();
    frame(3ms);
    EXPECT_EQ(shown.back() - late, Period);
}

}  // namespace
}  // namespace app
