#pragma once

#include <string_view>

#include "game/CritterHost.h"
#include "game/GameBalance.h"

namespace game {

// The host of a creature actor shown outside a session (home, the album card, the partner
// choice): no session runs there, so it never shoots or throws, and its sounds are the scene's.
class ScreenCritterHost : public CritterHost {
public:
    const GameBalance& GB() const override { return gb_; }
    bool PartnerMayShoot() const override { return false; }
    bool EnemiesMayThrow() const override { return false; }
    Critter* GetDarkCritter() override { return nullptr; }
    bool Attack(Critter&, Critter&) override { return false; }
    void AddStain(Critter&) override {}
    void Puff(Critter&) override {}
    void CleanSpark(Critter&) override {}
    void PlaySE(std::string_view key, bool loop) override;
    void StopSE(std::string_view key) override;

private:
    GameBalance gb_;
};

}  // namespace game
