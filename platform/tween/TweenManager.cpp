/*
 * Holds the top-level tweens and steps them in two passes, scaled time first and unscaled second.
 * While stepping_ is set, Add puts new tweens in incoming_ and ended ones stay in tweens_; Compact
 * then drops the ended and merges the new after both passes. The kill methods collect their tweens
 * before touching them, because a completion may call Add and change the lists. Calls that count
 * or kill look at both lists, so tweens made during a step are included.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace platform::tween {
namespace {

TweenManager*& CurrentOverride() {
    static TweenManager* current = nullptr;
    return current;
}

// Lists may still hold ended tweens, or ones since placed in a sequence, until the next Compact;
// this filters them out. Paused tweens count as running.
bool Running(const Tween& tween) { return tween.IsAlive() && !tween.OwnedBySequence() && !tween.TargetGone(); }

}  // namespace

TweenManager::~TweenManager() {
    // Leaves no dangling override: Instance falls back to the shared manager.
    if (CurrentOverride() == this) CurrentOverride() = nullptr;
}

TweenManager& TweenManager::Instance() {
    static TweenManager shared;
    return CurrentOverride() ? *CurrentOverride() : shared;
}

TweenManager* TweenManager::SetCurrent(TweenManager* manager) { return std::exchange(CurrentOverride(), manager); }

void TweenManager::InstallInto(scene::Engine& engine) {
    engine.SetTweenHook([this](float scaledDt, float unscaledDt) { Step(scaledDt, unscaledDt); });
}

void TweenManager::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return;
    (stepping_ ? incoming_ : tweens_).push_back(std::move(tween));
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
    // A nested step would clear stepping_ and compact the list while the outer loop is still
    // walking it.
    if (stepping_) {
        Log::Warning("tween: TweenManager::Step called from inside a tween callback; ignored");
        return;
    }
    stepping_ = true;
    StepMode(false, scaledDt);
    StepMode(true, unscaledDt);
    stepping_ = false;
    Compact();
}

void TweenManager::StepMode(bool unscaled, double dt) {
    // Indexing stays valid and no tween is freed while stepping: tweens made during the step wait
    // in incoming_, and ended ones are removed only by Compact afterwards.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween* tween = tweens_[i].get();
        if (!tween->IsAlive() || tween->OwnedBySequence() || tween->IsUnscaled() != unscaled) continue;
        // Asked before the pause test, so a paused tween whose target is gone is still killed and
        // then dropped by Compact.
        if (tween->TargetGone()) {
            tween->Kill();
            continue;
        }
        if (tween->IsPaused()) continue;
        // A tween whose setter throws is stopped.
        if (!RunGuarded("tween: a setter (its tween is stopped)", [&] { tween->Advance(dt); })) tween->Kill();
    }
}

void TweenManager::Compact() {
    // A tween added here and later placed in a sequence is dropped as well, since the sequence
    // steps it from then on.
    const auto ended = [](const std::shared_ptr<Tween>& tween) {
        return !tween->IsAlive() || tween->OwnedBySequence();
    };
    std::erase_if(tweens_, ended);
    for (auto& tween : incoming_)
        if (!ended(tween)) tweens_.push_back(std::move(tween));
    // Clears both the emptied pointers left by the moves and the tweens that ended before their
    // first step.
    incoming_.clear();
}

int TweenManager::KillByTarget(const void* target, bool complete) {
    // A snapshot: completions may start new tweens.
    std::vector<std::shared_ptr<Tween>> found;
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& tween : *list)
            if (Running(*tween) && tween->TargetId() == target) found.push_back(tween);
    // The shared pointers in the snapshot keep each tween alive even if a completion leads to a
    // Compact. A tween ended by an earlier completion in this loop is still counted in the result.
    for (const auto& tween : found) {
        if (complete) tween->Complete();
        tween->Kill();
    }
    // During a step the list must keep its order and size for StepMode's index; Step compacts it
    // afterwards.
    if (!stepping_) Compact();
    return static_cast<int>(found.size());
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<Tween>> found;
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& tween : *list)
            if (Running(*tween)) found.push_back(tween);
    // Tweens started by these completions are not in the snapshot, so they survive the call and
    // are not counted.
    for (const auto& tween : found) {
        if (complete) tween->Complete();
        tween->Kill();
    }
    if (!stepping_) Compact();
    return static_cast<int>(found.size());
}

int TweenManager::CountByTarget(const void* target) const {
    int count = 0;
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& tween : *list)
            if (Running(*tween) && tween->TargetId() == target) ++count;
    return count;
}

size_t TweenManager::ActiveCount() const {
    size_t count = 0;
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& tween : *list)
            if (Running(*tween)) ++count;
    return count;
}

}  // namespace platform::tween
