/*
 * Works out charge and hit results from the balance values; the caller keeps the charge between
 * calls, and Hit changes the target it is given.
 */
#include "game/ShotRules.h"

#include <algorithm>

namespace game {

int32_t ShotRules::ChargeNeeded(const GameBalance& gb) { return std::max(gb.GetD(gb.MyCharge), 1); }

int32_t ShotRules::Charge(int32_t charge, const GameBalance& gb) { return std::min(charge + 1, ChargeNeeded(gb)); }

// `fired` needs a ready charge: with 3 needed, 3 becomes 0 but 2 would become -1.
int32_t ShotRules::AfterAttack(int32_t charge, bool fired, const GameBalance& gb) {
    return fired ? charge - ChargeNeeded(gb) : charge;
}

ShotRules::HitResult ShotRules::Hit(HitPoints& target, bool isBoss, const GameBalance& gb) {
    const bool atZero = target.Damage(gb.GetD(gb.MyAttack));
    return {atZero && !isBoss, isBoss};
}

}  // namespace game
