#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace platform::scene {
class Node;
}

namespace platform::tween {

// A checkable reference to a tween. Setters chain and return the handle; every call on a handle
// whose tween has ended (or an empty handle) does nothing, so callers may keep handles around
// and kill them freely. Copies refer to the same tween.
//
//   TweenHandle h = Tweens::To(getter, setter, 1.0f, 0.3f)
//       .SetEase(Ease::OutBack).SetDelay(0.2f).SetTarget(node).OnComplete(done);
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<Tween> tween) : tween_(std::move(tween)) {}

    // The curve with its own defaults (overshoot 1.70158; elastic amplitude 1, period 0.3).
    TweenHandle& SetEase(Ease ease);
    // The curve with an explicit Back overshoot or Elastic amplitude, and Elastic period
    // (0: the default period).
    TweenHandle& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    TweenHandle& SetDelay(float seconds);
    // loops: -1 endless; 0 and 1 play once.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs on unscaled time, so a time scale of 0 does not stop it.
    TweenHandle& SetUpdate(bool unscaled);
    // Ends the tween quietly when the node is destroyed; kill-by-target finds it by the node.
    TweenHandle& SetTarget(const scene::Node& node);
    TweenHandle& SetTarget(const void* id, std::weak_ptr<const void> token);
    // Value tweens only: the end is an offset from the start value.
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& OnStart(std::function<void()> callback);
    TweenHandle& OnStepComplete(std::function<void()> callback);
    // Runs once when the tween reaches its end (also through Complete); never on Kill.
    TweenHandle& OnComplete(std::function<void()> callback);

    // True from creation until the tween completes or is killed (paused tweens are active).
    bool IsActive() const;
    bool IsPlaying() const;
    // Stops the tween; with `complete` it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();

    std::shared_ptr<Tween> Get() const { return tween_.lock(); }
    explicit operator bool() const { return IsActive(); }

private:
    std::weak_ptr<Tween> tween_;
};

}  // namespace platform::tween
