#pragma once

#include <functional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace platform::ui {
class Image;
class ParticleEmitter;
}  // namespace platform::ui

namespace game {

// The blob an enemy or the boss throws at the teeth (or at a weak boss): it hops in an arc to
// its target, spinning its trail, and calls back on landing. Pooled by the session: a ball is
// free while its node is inactive.
class StainBall : public platform::scene::Component {
public:
    static StainBall& Build(platform::scene::Node& parent);

    // At the world (canvas) point, in the given colour, at the thrower's scale; shown, still.
    void Reset(platform::Vec2 world, platform::Color color, float scale);
    // Hops to the world point in `duration`, then hides and runs `landed`.
    void Throw(platform::Vec2 target, std::function<void()> landed, float duration);
    // Ends a throw in flight without its callback (session reset).
    void Stop();

    platform::ui::Image* ball = nullptr;
    platform::ui::ParticleEmitter* stainBallEffect = nullptr;

protected:
    void OnDestroy() override { sequence_.Kill(); }

private:
    platform::tween::Sequence sequence_;
};

}  // namespace game
