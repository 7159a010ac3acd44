#pragma once

#include <limits>
#include <memory>
#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Copyable.h"
#include "platform/tween/Easing.h"
#include "platform/tween/NodeProperty.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

namespace platform::tween {

// A declarative animation placed on a node as scene data: one property of the node moves from
// `from` to `to`. Screens play the animations of a panel by id ("Show", "Hide", "On", "Off"):
// each one is restarted from its authored start, or completed at once to its end state.
//
// Values are Vec3; one-number properties use x (see TweenProperty). The animation's tween has
// the node as its target, so it keeps running while the node is inactive, stops when the node
// is destroyed, and Tweens::Kill(node) stops it too.
class TweenAnimation : public scene::Copyable<TweenAnimation> {
public:
    std::string id;
    float delay = 0.0f;
    float duration = 1.0f;
    // -1 endless; 0 and 1 play once.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    // Back overshoot or Elastic amplitude; NaN means the curve's default.
    float easeParameter = std::numeric_limits<float>::quiet_NaN();
    // Elastic period; 0 means the default.
    float easePeriod = 0.0f;
    TweenProperty property = TweenProperty::AnchorPosX;
    Vec3 from{};
    Vec3 to{};
    // Runs on real time, ignoring the time scale.
    bool unscaled = false;

    TweenAnimation() = default;

    // Kills the running tween, puts the property at `from` at once (it stays there through the
    // delay) and plays the animation again.
    void Restart();
    // Kills the running tween and puts the property at its end state at once: `to`, except for
    // a yoyo animation with an even loop count, which ends where it started.
    void Complete();
    // Stops where it is.
    void Kill();

    bool IsPlaying() const { return running_.IsActive(); }
    // The value the animation ends on (see Complete).
    Vec3 EndValue() const;

protected:
    void OnDestroy() override { Kill(); }
    // A copy does not share the original's running tween.
    void OnCopied(const scene::Component&) override { running_ = {}; }

private:
    bool Write(Vec3 value);

    TweenHandle running_;
};

}  // namespace platform::tween
