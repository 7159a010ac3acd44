#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// One shot of the partner: an effect that flies from the shooter's mouth to the target (or, for
// the stretched kinds, stays where it started) and calls back when it arrives. Pooled by the
// session: a shot is free while its node is inactive.
class Weapon : public platform::scene::Component {
public:
    // Effect kinds in the order of the shot's effect slots.
    enum class Kind : int32_t {
        NormalAttack,
        FireBall,
        WaterBall,
        ThunderBall,
        Leaf,
        FireV2,
        FireV2Flip,
        WaterV2,
        LeafV2,
        LeafV2Flip,
    };
    static constexpr size_t KindCount = 10;

    // How a shooter's shot looks, aims, travels and sounds, by roster number.
    struct Style {
        Kind kind = Kind::NormalAttack;
        // Aimed at the target with this offset in degrees; unaimed shots keep rotation 0.
        bool aimed = true;
        float aimOffset = -90.0f;
        bool travels = true;
        // Empty: silent.
        std::string_view sound;
    };
    static Style StyleFor(int32_t rosterNumber, bool isLeft);
    // The stretched shot that starts below the mouth and does not travel.
    static constexpr int32_t StretchedRosterNumber = 152;

    // Makes a shot under `parent` (hidden).
    static Weapon& Build(platform::scene::Node& parent);

    // Fires at the world point (target) in canvas units; `scale` sizes the effect; `arrived` runs
    // when the shot ends (at once when `duration` <= 0).
    void Fire(int32_t rosterNumber, platform::Vec2 target, float scale, bool isLeft, std::function<void()> arrived,
              float duration);
    // Ends a shot in flight without its callback (session reset).
    void Stop();

    // The effect of a kind, made on first use.
    platform::ui::ParticleEmitter& ResetParticle(Kind kind);
    // Local z rotation towards a world point, plus an offset in degrees.
    void RotateToTarget(platform::scene::Node& effect, platform::Vec2 target, float offset);

    Kind LastKind() const { return lastKind_; }

protected:
    void OnDestroy() override;

private:
    void End(const std::function<void()>& arrived);

    std::array<platform::ui::ParticleEmitter*, KindCount> effects_{};
    platform::ui::ParticleEmitter* current_ = nullptr;
    Kind lastKind_ = Kind::NormalAttack;
    platform::tween::TweenHandle particleTweener;
    platform::tween::TweenHandle flight_;
};

}  // namespace game
