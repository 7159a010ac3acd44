#pragma once

#include <string_view>

#include "game/GameBalance.h"

namespace game {

class Critter;

// What a creature actor asks of the screen that shows it. In a brushing session the session's
// controller answers (its state, its tuning, the shots and stains it runs, its pooled effects);
// other screens answer with a host whose session queries say no.
class CritterHost {
public:
    virtual ~CritterHost() = default;

    virtual const GameBalance& GB() const = 0;
    // The partner shoots in the tutorial and in play.
    virtual bool PartnerMayShoot() const = 0;
    // Enemies throw stains only in play.
    virtual bool EnemiesMayThrow() const = 0;
    // The target of the partner's shot: the first live enemy, else the live boss, else null.
    virtual Critter* GetDarkCritter() = 0;
    // Fires a shot from one actor at another; false when none was fired.
    virtual bool Attack(Critter& from, Critter& to) = 0;
    virtual void AddStain(Critter& thrower) = 0;
    // Pooled effects at the actor's centre.
    virtual void Puff(Critter& critter) = 0;
    virtual void CleanSpark(Critter& critter) = 0;
    virtual void PlaySE(std::string_view key, bool loop = false) = 0;
    virtual void StopSE(std::string_view key) = 0;
};

}  // namespace game
