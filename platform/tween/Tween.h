#pragma once

#include <functional>
#include <memory>

#include "platform/tween/Easing.h"

namespace platform::tween {

enum class LoopType {
    Restart,  // every loop starts again from the start value
    Yoyo,     // every second loop plays backwards
};

// One running animation on a timeline: an optional delay, then `loops` runs of `Duration()`
// seconds (-1 loops: endless). Subclasses say what a point of the timeline looks like; this
// class owns time, loops, callbacks, pausing and the target's lifetime.
//
// Tweens live in a TweenManager (or inside a sequence) and are reached through TweenHandle.
// Main thread only.
class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings. They may be changed until the tween begins (after its delay); later changes to
    // delay or loops still count from the tween's start. Once the tween sits in a sequence its
    // delay and loops are fixed (the sequence has placed it by them).
    void SetDelay(float seconds);
    void SetLoops(int loops, LoopType type);
    void SetEase(Ease ease, float overshootOrAmplitude, float period);
    void SetUnscaled(bool unscaled) { unscaled_ = unscaled; }
    // The tween ends quietly (no setter, no callback) once `token` has expired; `id` is what
    // kill-by-target compares.
    void SetTarget(const void* id, std::weak_ptr<const void> token);
    // Node helpers bind their tween to its node for good: later SetTarget calls are refused,
    // because the tween's setters reach the node directly.
    void LockTarget() { targetLocked_ = true; }
    // Only value tweens can be relative; the others log and ignore it.
    virtual void SetRelative(bool relative);

    void SetOnStart(std::function<void()> callback) { onStart_ = std::move(callback); }
    void SetOnStepComplete(std::function<void()> callback) { onStepComplete_ = std::move(callback); }
    void SetOnComplete(std::function<void()> callback) { onComplete_ = std::move(callback); }

    // Control.
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Stops for good; the completion never runs.
    void Kill() { killed_ = true; }
    // Jumps to the end state (after all loops; an endless tween ends its current loop) and runs
    // the completion. A tween whose target is gone is only killed.
    void Complete();

    bool IsAlive() const { return !killed_ && !finished_; }
    bool IsPaused() const { return paused_; }
    bool IsUnscaled() const { return unscaled_; }
    bool HasBegun() const { return begun_; }
    bool TargetGone() const { return hasTarget_ && targetToken_.expired(); }
    const void* TargetId() const { return targetId_; }
    int Loops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }

    // One loop's length.
    double Duration() const { return duration_; }
    // Delay plus all loops; infinite when endless.
    double FullDuration() const;
    // Time since the tween was started, delay included.
    double Elapsed() const;

    // Moves forward by dt seconds, running callbacks as their moments pass. The caller has
    // checked that the tween is not paused.
    void Advance(double dt);
    // Moves to a point of the timeline (delay included). Forward moves run callbacks; backward
    // moves (sequences playing backwards or restarting) only restore the state at that point.
    void Goto(double time);

    // A tween placed in a sequence is stepped by the sequence, not by the manager.
    void SetOwnedBySequence() { ownedBySequence_ = true; }
    bool OwnedBySequence() const { return ownedBySequence_; }

    // Fixes the timeline so a sequence can place the tween; a sequence stops taking children.
    virtual void Lock() {}

    // Tolerance for comparing float seconds: ten dt steps of 0.1f must reach 1 s.
    static constexpr double TimeEpsilon = 1e-5;

protected:
    explicit Tween(double duration) : duration_(duration) {}

    void SetDuration(double duration) { duration_ = duration; }
    // Called once, when the delay has passed (start values are read here).
    virtual void Begin() {}
    // Shows the state at `loopPosition` seconds into loop `loopIndex` (0-based).
    virtual void Apply(double loopPosition, int loopIndex) = 0;
    // Called when a Restart loop begins again at its start (sequences rewind their children).
    virtual void LoopRestarted() {}
    // True while a backward Goto restores an earlier state: nothing the timeline passes on the
    // way back may run (a sequence rewound by its parent re-arms its callbacks instead).
    bool Restoring() const { return restoring_; }

    // Eased progress for a point of a loop, with Yoyo's odd loops reversed.
    float Progress(double loopPosition, int loopIndex) const;
    bool PlaysBackward(int loopIndex) const { return loopType_ == LoopType::Yoyo && loopIndex % 2 == 1; }
    // True when the tween has ended; a tween whose target is gone is killed here.
    bool Halted();
    void RunCallback(const std::function<void()>& callback);

private:
    void EnsureBegun();
    void Finish();

    double duration_;
    double delay_ = 0.0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = DefaultEase;
    float easeParameter_ = Easing::DefaultParameter(DefaultEase);
    float easePeriod_ = 0.0f;
    bool unscaled_ = false;

    bool hasTarget_ = false;
    bool targetLocked_ = false;
    const void* targetId_ = nullptr;
    std::weak_ptr<const void> targetToken_;

    std::function<void()> onStart_;
    std::function<void()> onStepComplete_;
    std::function<void()> onComplete_;

    bool paused_ = false;
    bool killed_ = false;
    bool finished_ = false;
    bool begun_ = false;
    bool ownedBySequence_ = false;
    bool restoring_ = false;
    double delayElapsed_ = 0.0;
    double loopPosition_ = 0.0;
    int completedLoops_ = 0;
};

}  // namespace platform::tween
