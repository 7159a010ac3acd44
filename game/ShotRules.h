#pragma once

#include <cstdint>

#include "game/GameBalance.h"
#include "game/HitPoints.h"

namespace game {

// What the partner's strokes and shots do: each stroke charges, a full charge fires one shot at
// the current target, and a hit takes MyAttack hit points.
class ShotRules {
public:
    struct HitResult {
        // An enemy reached 0 and is beaten (the boss is never removed by a hit).
        bool beaten = false;
        // The boss was hit: its beaten ratio needs updating.
        bool bossHit = false;
    };

    // Strokes per shot; tuning below 1 reads as 1 so the partner never fires on every step.
    static int32_t ChargeNeeded(const GameBalance& gb);
    // Charge after one stroke, up to the charge a shot needs.
    static int32_t Charge(int32_t charge, const GameBalance& gb);
    static bool Ready(int32_t charge, const GameBalance& gb) { return charge >= ChargeNeeded(gb); }
    // Charge after the attack jump: a shot spends a full charge; a shot that found no live target
    // keeps it.
    static int32_t AfterAttack(int32_t charge, bool fired, const GameBalance& gb);

    // The shot arrived at a target that is still alive.
    static HitResult Hit(HitPoints& target, bool isBoss, const GameBalance& gb);
};

}  // namespace game
