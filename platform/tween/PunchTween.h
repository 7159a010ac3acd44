#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace platform::tween {

// Kicks a value (float, Vec2 or Vec3) by `punch` and lets it swing back to where it was: the
// first swing reaches start + punch, each later swing goes the other way and is smaller, and the
// value is back at the start when the tween ends.
// - vibrato: swings after the first one (0: a single out-and-back).
// - elasticity in [0, 1]: how far the backward swings go past the start (0: never past it).
template <typename T>
class PunchTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    PunchTween(Getter getter, Setter setter, T punch, double duration, int vibrato, float elasticity)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          punch_(punch),
          swings_(vibrato < 0 ? 1 : vibrato + 1),
          elasticity_(elasticity < 0.0f ? 0.0f : (elasticity > 1.0f ? 1.0f : elasticity)) {}

    // Offset along the punch, as a fraction of it, at progress t.
    static float Curve(float t, int swings, float elasticity) {
        if (t <= 0.0f || t >= 1.0f) return 0.0f;
        const float x = t * static_cast<float>(swings);
        int swing = static_cast<int>(x);
        if (swing >= swings) swing = swings - 1;
        const float within = x - static_cast<float>(swing);
        const float size = 1.0f - static_cast<float>(swing) / static_cast<float>(swings);
        const float side = swing % 2 == 0 ? 1.0f : -elasticity;
        return side * size * std::sin(within * platform::Pi);
    }

protected:
    void Begin() override { start_ = getter_(); }
    void Apply(double loopPosition, int loopIndex) override {
        const float offset = Curve(Progress(loopPosition, loopIndex), swings_, elasticity_);
        setter_(TweenValue::Add(start_, TweenValue::Scale(punch_, offset)));
    }

private:
    Getter getter_;
    Setter setter_;
    T punch_;
    T start_{};
    int swings_;
    float elasticity_;
};

}  // namespace platform::tween
