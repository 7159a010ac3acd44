#pragma once

#include <cstdint>
#include <vector>

#include "game/GameBalance.h"
#include "platform/base/Random.h"

namespace game {

// How a throw of the capture ball ends, decided from the capture ratio.
struct CaptureOutcome {
    // The ball misses the boss and the boss runs away; nothing else applies.
    bool miss = false;
    // A critical drop: a sure catch with one shake.
    bool critical = false;
    bool caught = false;
    int32_t shakes = 0;
};

// The capture ratio, the ball and the catch decision at the end of play.
class CaptureRules {
public:
    // clamp((bossBeatRatio + cleanRatio) x 0.5, 0, 100), or a forced ratio when it is 0 or more.
    static float SnagRatio(float bossBeatRatio, float cleanRatio, int32_t forceRatio);
    // The special ball is used (and counted) from SureBallRatio.
    static bool IsSureBall(float snagRatio, const GameBalance& gb);
    // The ball look from the player's owned titles: the highest owned index from 2 (1 when none),
    // kept for 1 to 3; 4 turns to 1 once creatures 1 to 155 are all caught; 5 and above less 4.
    static int32_t BallId(const std::vector<bool>& titleList, bool completeCollection155);

    // The whole ratio is one of MissBallRatio: the ball misses.
    static bool IsMiss(float snagRatio, const GameBalance& gb);
    // The whole ratio is one of CriticalBallRatio: a critical drop.
    static bool IsCritical(float snagRatio, const GameBalance& gb);

    // The throw: the whole ratio decides a miss or a critical catch; otherwise the boss is caught
    // from SnagMinRatio with a chance of ratio / 100, the draw taken only from that ratio on.
    static CaptureOutcome Decide(float snagRatio, const GameBalance& gb, platform::Random& random);
};

}  // namespace game
