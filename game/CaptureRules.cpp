/*
 * Turns play results into a capture ratio and the ratio into the end of a throw. Miss and critical
 * are looked up by whole percent, while the catch and the shakes compare the unrounded ratio; only
 * the catch draws a random number.
 */
#include "game/CaptureRules.h"

#include <algorithm>
#include <cmath>

#include "core/data/ResultRules.h"

namespace game {

namespace {

bool Contains(const GameBalance::Ints& values, int32_t v) {
    return std::find(values.begin(), values.end(), v) != values.end();
}

// A NaN ratio (from broken tuning upstream) reads as 0 rather than reaching an integer cast.
float ClampRatio(float ratio) { return std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 100.0f); }

// Clamping first keeps the cast in range; 57.9 becomes 57, so it matches a listed 57 and not 58.
int32_t WholeRatio(float ratio) { return static_cast<int32_t>(std::floor(ClampRatio(ratio))); }

}  // namespace

float CaptureRules::SnagRatio(float bossBeatRatio, float cleanRatio, int32_t forceRatio) {
    const float ratio = forceRatio >= 0 ? static_cast<float>(forceRatio) : (bossBeatRatio + cleanRatio) * 0.5f;
    return ClampRatio(ratio);
}

bool CaptureRules::IsSureBall(float snagRatio, const GameBalance& gb) {
    return snagRatio >= static_cast<float>(gb.SureBallRatio);
}

int32_t CaptureRules::BallId(const std::vector<bool>& titleList, bool completeCollection155) {
    const int32_t a = core::ResultRules::HighestTitleFrom2(titleList);
    if (a <= 3) return a;
    if (a == 4) return completeCollection155 ? 1 : 4;
    // Titles from 5 reuse the lower looks: 5 gives 1 and 7 gives 3.
    return a - 4;
}

bool CaptureRules::IsMiss(float snagRatio, const GameBalance& gb) {
    return Contains(gb.MissBallRatio, WholeRatio(snagRatio));
}

bool CaptureRules::IsCritical(float snagRatio, const GameBalance& gb) {
    return Contains(gb.CriticalBallRatio, WholeRatio(snagRatio));
}

CaptureOutcome CaptureRules::Decide(float snagRatio, const GameBalance& gb, platform::Random& random) {
    const float ratio = ClampRatio(snagRatio);
    CaptureOutcome outcome;
    // Miss is tested first, so a whole ratio in both lists misses; neither branch uses up a random
    // draw.
    if (IsMiss(ratio, gb)) {
        outcome.miss = true;
        return outcome;
    }
    if (IsCritical(ratio, gb)) {
        outcome.critical = true;
        outcome.caught = true;
        outcome.shakes = 1;
        return outcome;
    }
    outcome.caught = ratio >= static_cast<float>(gb.SnagMinRatio) && ratio >= random.Value() * 100.0f;
    // Shakes follow the ratio alone, so an escape can also come after three.
    outcome.shakes = ratio >= static_cast<float>(gb.ShakeBallRatio[2])   ? 3
                     : ratio >= static_cast<float>(gb.ShakeBallRatio[1]) ? 2
                                                                         : 1;
    return outcome;
}

}  // namespace game
