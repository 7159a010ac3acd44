#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::scene {
class Engine;
}

namespace platform::tween {

// Owns and steps every running top-level tween (sequences step their own children). Each frame
// it steps the scaled tweens with the frame's game time, then the unscaled ones with real time.
// Tweens made while it steps (in a callback) start stepping in the next frame; tweens killed
// while it steps are not stepped again. Main thread only.
//
// Instance() is the app's one manager. A test may build its own and make it current with
// SetCurrent (or ScopedTweenManager), so that Tweens:: creates tweens in it.
class TweenManager {
public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current manager: the shared one unless another was made current.
    static TweenManager& Instance();
    // nullptr restores the shared manager. Returns the manager made current before (nullptr
    // for the shared one).
    static TweenManager* SetCurrent(TweenManager* manager);

    // Steps this manager in every frame of the engine, in the engine's tween phase. The manager
    // must outlive the engine (or the engine's tween hook must be replaced first).
    void InstallInto(scene::Engine& engine);

    void Step(float scaledDt, float unscaledDt);
    void Add(std::shared_ptr<Tween> tween);

    // Kills the top-level tweens (and sequences) whose target is `target`; with `complete` each
    // first jumps to its end and runs its completion. Returns how many were stopped. Tweens
    // inside sequences are left to their sequence.
    int KillByTarget(const void* target, bool complete = false);
    int KillAll(bool complete = false);
    // Running top-level tweens whose target is `target`.
    int CountByTarget(const void* target) const;
    // Running top-level tweens (paused ones included).
    size_t ActiveCount() const;

private:
    void StepMode(bool unscaled, double dt);
    void Compact();

    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> incoming_;
    bool stepping_ = false;
};

}  // namespace platform::tween
