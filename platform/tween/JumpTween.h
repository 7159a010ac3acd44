#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace platform::tween {

// Moves a position (Vec2 or Vec3) to `end` in `jumps` parabolic hops that rise `power` units
// above the straight line (y up). The start is read when the tween begins.
template <typename T>
class JumpTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    JumpTween(Getter getter, Setter setter, T end, float power, int jumps, double duration)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          end_(end),
          power_(power),
          jumps_(jumps < 1 ? 1 : jumps) {}

    // Height above the line, as a fraction of the power, at progress t.
    static float Arc(float t, int jumps) {
        if (t <= 0.0f || t >= 1.0f) return 0.0f;
        const float x = t * static_cast<float>(jumps);
        const float within = x - std::floor(x);
        return 4.0f * within * (1.0f - within);
    }

protected:
    void Begin() override { start_ = getter_(); }
    void Apply(double loopPosition, int loopIndex) override {
        const float t = Progress(loopPosition, loopIndex);
        T value = TweenValue::Lerp(start_, end_, t);
        value.y += power_ * Arc(t, jumps_);
        setter_(value);
    }

private:
    Getter getter_;
    Setter setter_;
    T end_;
    T start_{};
    float power_;
    int jumps_;
};

}  // namespace platform::tween
