/*
 * Forwards calls to a tween through a weak pointer, so a handle does not keep its tween alive.
 * Each call locks the pointer first: the tween then lives until the call returns, and an empty or
 * expired handle falls through. The setters return the handle in either case, so a chain goes on
 * after the tween has gone.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/scene/Node.h"

namespace platform::tween {

// A period of 0 selects the curve's default period.
TweenHandle& TweenHandle::SetEase(Ease ease) { return SetEase(ease, Easing::DefaultParameter(ease), 0.0f); }

TweenHandle& TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (auto tween = tween_.lock()) tween->SetEase(ease, overshootOrAmplitude, period);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto tween = tween_.lock()) tween->SetDelay(seconds);
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto tween = tween_.lock()) tween->SetLoops(loops, type);
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
    if (auto tween = tween_.lock()) tween->SetUnscaled(unscaled);
    return *this;
}

// The node's address serves as the id that kill-by-target compares, and its life token tells when
// the node is gone.
TweenHandle& TweenHandle::SetTarget(const scene::Node& node) { return SetTarget(&node, node.LifeToken()); }

TweenHandle& TweenHandle::SetTarget(const void* id, std::weak_ptr<const void> token) {
    if (auto tween = tween_.lock()) tween->SetTarget(id, std::move(token));
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (auto tween = tween_.lock()) tween->SetRelative(relative);
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
    if (auto tween = tween_.lock()) tween->SetOnStart(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) {
    if (auto tween = tween_.lock()) tween->SetOnStepComplete(std::move(callback));
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto tween = tween_.lock()) tween->SetOnComplete(std::move(callback));
    return *this;
}

bool TweenHandle::IsActive() const {
    auto tween = tween_.lock();
    // A tween whose target is gone stays alive until something steps or completes it, so the
    // target is asked for separately.
    return tween && tween->IsAlive() && !tween->TargetGone();
}

bool TweenHandle::IsPlaying() const {
    auto tween = tween_.lock();
    return tween && tween->IsAlive() && !tween->TargetGone() && !tween->IsPaused();
}

void TweenHandle::Kill(bool complete) {
    auto tween = tween_.lock();
    if (!tween) return;
    if (complete) tween->Complete();
    // Also needed after Complete: a finished tween can be revived by a backward Goto, a killed one
    // cannot.
    tween->Kill();
}

void TweenHandle::Complete() {
    if (auto tween = tween_.lock()) tween->Complete();
}

void TweenHandle::Pause() {
    if (auto tween = tween_.lock()) tween->Pause();
}

void TweenHandle::Play() {
    if (auto tween = tween_.lock()) tween->Play();
}

}  // namespace platform::tween
