#pragma once

#include <cstdint>

#include "core/data/Catalogue.h"
#include "core/data/PlayerData.h"
#include "game/GameBalance.h"
#include "platform/base/Random.h"

namespace game {

// The session's target creature: a first creature for a brand-new player; otherwise a random
// unlocked creature not caught yet (the special creature always among them while not caught),
// or, when every one is caught, one drawn with weight 100 - times caught.
class TargetChoice {
public:
    // `forceRosterNumber` above 0 names a developer override. Returns nullptr only when the
    // creature table is empty; a pool that yields nothing falls back to the first creatures.
    static const core::CritterData* Choose(const core::Catalogue& catalogue, const core::PlayerData& player,
                                           const GameBalance& gb, int32_t forceRosterNumber, platform::Random& random);

private:
    static const core::CritterData* FirstTarget(const core::Catalogue& catalogue, const GameBalance& gb,
                                                platform::Random& random);
    static bool Unlocked(const core::Catalogue& catalogue, const core::PlayerData& player,
                         const core::CritterData& row);
};

}  // namespace game
