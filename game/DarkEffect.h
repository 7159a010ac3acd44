#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace platform::ui {
class ParticleEmitter;
}

namespace game {

// The dark haze around a dark creature: three particle systems (a main cloud, dots and smoke)
// that always move, scale and colour together.
class DarkEffect : public platform::scene::Component {
public:
    // Makes the effect's node and its three systems under `parent`.
    static DarkEffect& Build(platform::scene::Node& parent);

    float UIParticleScale() const;
    void SetUIParticleScale(float scale);
    // Each system starts its particles between `color` and `color` darkened by `darkRatio`.
    void ChangeColor(platform::Color color, float darkRatio);
    void SetActive(bool on);
    float Scale() const;
    void SetScale(float scale);
    void Play();
    void Stop();
    // Stronger darkness moves faster and emits more (strength 1 is the plain enemy's).
    void Reset(float strength);
    void SetAnchoredPosition(platform::Vec2 position);

    platform::ui::ParticleEmitter* mainEffect = nullptr;
    platform::ui::ParticleEmitter* dotsEffect = nullptr;
    platform::ui::ParticleEmitter* smokeEffect = nullptr;

private:
    template <typename F>
    void Each(F&& f) const {
        f(*mainEffect);
        f(*dotsEffect);
        f(*smokeEffect);
    }
};

}  // namespace game
