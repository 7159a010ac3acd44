#pragma once

#include "platform/scene/Node.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace core {

// The celebration over an award: confetti falling from the top of the screen, with party
// crackers shooting up from the lower corners for the big ones. Made under the given root on
// first use and replayed from the start each time, on real time.
class ApplauseEffects {
public:
    // Draw order: over the award dialogs, under the message dialog.
    static constexpr int Layer = 470;

    explicit ApplauseEffects(platform::scene::Node& root) : root_(root) {}

    void Play(bool withCracker);

    platform::ui::ParticleEmitter* applauseEffect() const { return applause_; }
    platform::ui::ParticleEmitter* partyCrackerEffectL() const { return crackerL_; }
    platform::ui::ParticleEmitter* partyCrackerEffectR() const { return crackerR_; }

private:
    platform::scene::Node& root_;
    platform::ui::ParticleEmitter* applause_ = nullptr;
    platform::ui::ParticleEmitter* crackerL_ = nullptr;
    platform::ui::ParticleEmitter* crackerR_ = nullptr;
};

}  // namespace core
