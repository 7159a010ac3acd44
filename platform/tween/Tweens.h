#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/tween/JumpTween.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/PunchTween.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/ShakeTween.h"
#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Component;
class Node;
}  // namespace platform::scene

namespace platform::tween {

// Makes tweens in the current TweenManager. Value types: float, Vec2, Vec3, Color (T is taken
// from the end value, so write 1.0f, not 1.0).
//
// Defaults of every new tween: ease DefaultEase (OutQuad) for value tweens and jumps, Linear for
// punches, shakes and delayed calls; no delay; one loop; scaled time; no target. Misuse (a
// negative or non-finite duration, a missing getter or setter) logs what was wrong and returns
// an empty handle, on which every call does nothing.
class Tweens {
public:
    template <typename T>
    using Getter = std::type_identity_t<std::function<T()>>;
    template <typename T>
    using Setter = std::type_identity_t<std::function<void(const T&)>>;

    // From the value the getter gives when the tween begins (after its delay) to `end`.
    template <typename T>
    static TweenHandle To(Getter<T> getter, Setter<T> setter, T end, float duration) {
        if (!Valid(duration, Missing(getter, setter), "To")) return {};
        return Register(
            std::make_shared<PropertyTween<T>>(std::move(getter), std::move(setter), std::nullopt, end, duration));
    }

    // From an explicit start to `end`.
    template <typename T>
    static TweenHandle FromTo(Setter<T> setter, T start, T end, float duration) {
        if (!Valid(duration, setter ? nullptr : "setter", "FromTo")) return {};
        return Register(
            std::make_shared<PropertyTween<T>>(nullptr, std::move(setter), std::optional<T>(start), end, duration));
    }

    // See PunchTween: float, Vec2 or Vec3.
    template <typename T>
    static TweenHandle Punch(Getter<T> getter, Setter<T> setter, T punch, float duration, int vibrato = 10,
                             float elasticity = 1.0f) {
        if (!Valid(duration, Missing(getter, setter), "Punch")) return {};
        return Register(std::make_shared<PunchTween<T>>(std::move(getter), std::move(setter), punch, duration, vibrato,
                                                        elasticity))
            .SetEase(Ease::Linear);
    }

    // See ShakeTween.
    static TweenHandle Shake(Getter<Vec2> getter, Setter<Vec2> setter, float duration, Vec2 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);

    // See JumpTween: Vec2 or Vec3.
    template <typename T>
    static TweenHandle Jump(Getter<T> getter, Setter<T> setter, T end, float power, int jumps, float duration) {
        if (!Valid(duration, Missing(getter, setter), "Jump")) return {};
        return Register(
            std::make_shared<JumpTween<T>>(std::move(getter), std::move(setter), end, power, jumps, duration));
    }

    // Runs `callback` once after `seconds` (0: in the next tween step), unless its owner is destroyed
    // first: the call belongs to the owner as a targeted tween does, so Kill(ownerNode) cancels it
    // too, and its target cannot be changed. A component owner also ends the call when it alone is
    // destroyed. This is the form for every call that reaches back into an object:
    //
    //   Tweens::DelayedCall(*this, 0.2f, [this] { ShowNext(); });
    static TweenHandle DelayedCall(const scene::Node& owner, float seconds, std::function<void()> callback,
                                   bool unscaled = false);
    static TweenHandle DelayedCall(const scene::Component& owner, float seconds, std::function<void()> callback,
                                   bool unscaled = false);
    // A call that belongs to no node (the app's own start-up, tests). Kill it to cancel.
    static TweenHandle DelayedCall(float seconds, std::function<void()> callback, bool unscaled = false);

    static Sequence CreateSequence();

    // Kills the tweens whose target is this object (see TweenManager::KillByTarget).
    static int Kill(const void* target, bool complete = false);
    static int Kill(const scene::Node& node, bool complete = false);
    static bool IsTweening(const void* target);

private:
    // Logs and returns false when the duration is bad or a part is `missing` (nullptr: none).
    static bool Valid(float duration, const char* missing, const char* what);
    template <typename G, typename S>
    static const char* Missing(const G& getter, const S& setter) {
        return !getter ? "getter" : (!setter ? "setter" : nullptr);
    }
    static TweenHandle Register(std::shared_ptr<Tween> tween);
    // A delayed call bound to `id` for kill-by-target, ended once `token` expires or `destroyed`
    // answers true.
    static TweenHandle OwnedCall(const void* id, std::weak_ptr<const void> token, std::function<bool()> destroyed,
                                 float seconds, std::function<void()> callback, bool unscaled);
};

}  // namespace platform::tween
