/*
 * Makes shakes, delayed calls and sequences and hands them to the current TweenManager, and passes
 * kills and queries by target on to it. A shake or delayed call is checked by Valid first; then
 * Register stores the tween and the returned handle takes the settings by chained calls. A call
 * with an owner takes one step more: OwnedCall wraps the callback in a check that the owner still
 * lives, then builds the plain delayed call around it.
 */
#include "platform/tween/Tweens.h"

#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {
namespace {

// A delayed call is a tween with nothing to show; its completion is the call.
class DelayTween final : public Tween {
public:
    explicit DelayTween(double duration) : Tween(duration) {}

protected:
    void Apply(double, int) override {}
};

}  // namespace

bool Tweens::Valid(float duration, const char* missing, const char* what) {
    // Written as a negated >= so that NaN is refused too: every comparison with NaN is false, so
    // `duration < 0` would let it pass. Zero is accepted.
    if (!(duration >= 0.0f) || std::isinf(duration)) {
        Log::Error(std::string("tween: ") + what + " needs a finite duration >= 0, got " + std::to_string(duration) +
                   "; no tween made");
        return false;
    }
    if (missing) {
        Log::Error(std::string("tween: ") + what + " needs a " + missing + "; no tween made");
        return false;
    }
    return true;
}

TweenHandle Tweens::Register(std::shared_ptr<Tween> tween) {
    // The handle is made while `tween` still holds the pointer; the next line moves it away.
    TweenHandle handle(tween);
    TweenManager::Instance().Add(std::move(tween));
    return handle;
}

TweenHandle Tweens::Shake(Getter<Vec2> getter, Setter<Vec2> setter, float duration, Vec2 strength, int vibrato,
                          float randomness, bool fadeOut) {
    if (!Valid(duration, Missing(getter, setter), "Shake")) return {};
    return Register(std::make_shared<ShakeTween>(std::move(getter), std::move(setter), duration, strength, vibrato,
                                                 randomness, fadeOut))
        .SetEase(Ease::Linear);
}

TweenHandle Tweens::DelayedCall(float seconds, std::function<void()> callback, bool unscaled) {
    if (!Valid(seconds, callback ? nullptr : "callback", "DelayedCall")) return {};
    return Register(std::make_shared<DelayTween>(seconds))
        .SetEase(Ease::Linear)
        .SetUpdate(unscaled)
        .OnComplete(std::move(callback));
}

TweenHandle Tweens::DelayedCall(const scene::Node& owner, float seconds, std::function<void()> callback,
                                bool unscaled) {
    return OwnedCall(
        &owner, owner.LifeToken(), [&owner] { return owner.IsDestroyed(); }, seconds, std::move(callback), unscaled);
}

TweenHandle Tweens::DelayedCall(const scene::Component& owner, float seconds, std::function<void()> callback,
                                bool unscaled) {
    return OwnedCall(
        &owner.GetNode(), owner.LifeToken(), [&owner] { return owner.IsDestroyed(); }, seconds, std::move(callback),
        unscaled);
}

TweenHandle Tweens::OwnedCall(const void* id, std::weak_ptr<const void> token, std::function<bool()> destroyed,
                              float seconds, std::function<void()> callback, bool unscaled) {
    // The wrapper below is never an empty function, so a missing callback would slip past the
    // check in DelayedCall. Passing nullptr on gets it logged and refused there.
    if (!callback) return DelayedCall(seconds, nullptr, unscaled);
    // The token ends the call once the owner is freed; an owner destroyed earlier in the frame is
    // still in memory until then, but already gone for everything else, so it is asked first.
    auto call = [token, destroyed = std::move(destroyed), callback = std::move(callback)] {
        // The order matters: `destroyed` reads the owner through a captured reference, so it may
        // run only after the token has shown that the owner is still in memory.
        if (!token.expired() && !destroyed()) callback();
    };
    // The lambda holds its own copy of the token, so this one can be moved.
    TweenHandle handle = DelayedCall(seconds, std::move(call), unscaled).SetTarget(id, std::move(token));
    // Locked after SetTarget, which has to set the target first. A refused duration leaves no
    // tween to lock.
    if (auto tween = handle.Get()) tween->LockTarget();
    return handle;
}

Sequence Tweens::CreateSequence() {
    auto sequence = std::make_shared<SequenceTween>();
    Sequence handle(sequence);
    TweenManager::Instance().Add(std::move(sequence));
    return handle;
}

int Tweens::Kill(const void* target, bool complete) { return TweenManager::Instance().KillByTarget(target, complete); }

// The node's address is the id that both owned DelayedCall forms use, so this also cancels calls
// owned by the node's components.
int Tweens::Kill(const scene::Node& node, bool complete) { return Kill(static_cast<const void*>(&node), complete); }

bool Tweens::IsTweening(const void* target) { return TweenManager::Instance().CountByTarget(target) > 0; }

}  // namespace platform::tween
