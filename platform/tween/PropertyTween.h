#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace platform::tween {

// Moves a value of type T (float, Vec2, Vec3 or Color) from a start to an end through a setter.
// Without an explicit start the getter is read when the tween begins (after its delay), so a
// chain of tweens on one property continues from wherever the previous one left it.
template <typename T>
class PropertyTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // Adjusts start and end once both are known (the shortest-turn rotation picks an equivalent
    // start angle, so the tween still ends exactly on the authored end).
    using Resolver = std::function<void(T& start, T& end)>;

    PropertyTween(Getter getter, Setter setter, std::optional<T> start, T end, double duration)
        : Tween(duration),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          start_(std::move(start)),
          authoredEnd_(end),
          end_(end) {}

    // Relative: the end is an offset added to the start.
    void SetRelative(bool relative) override { relative_ = relative; }
    void SetResolver(Resolver resolver) { resolve_ = std::move(resolver); }

protected:
    void Begin() override {
        if (!start_) start_ = getter_();
        end_ = relative_ ? TweenValue::Add(*start_, authoredEnd_) : authoredEnd_;
        if (resolve_) resolve_(*start_, end_);
    }

    void Apply(double loopPosition, int loopIndex) override {
        setter_(TweenValue::Lerp(*start_, end_, Progress(loopPosition, loopIndex)));
    }

private:
    Getter getter_;
    Setter setter_;
    std::optional<T> start_;
    T authoredEnd_;
    T end_;
    bool relative_ = false;
    Resolver resolve_;
};

}  // namespace platform::tween
