/*
 * Keeps a tween's clock as three parts (delay elapsed, whole loops completed, position in the
 * current loop) and turns time steps into Apply calls and callbacks. Advance spends a step on the
 * delay first, begins the tween once, then walks loop by loop until the step is used up or the
 * last loop ends. Complete goes through Advance for finite tweens; Goto does so for forward moves
 * but restores earlier states itself. Setters and callbacks may kill the tween, so Halted is asked
 * again after them.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Guard.h"
#include "platform/base/Log.h"

namespace platform::tween {

void Tween::SetDelay(float seconds) {
    if (ownedBySequence_) {
        Log::Warning("tween: a tween placed in a sequence keeps its delay; ignored");
        return;
    }
    // NaN fails the comparison, so the negated test catches it along with negative numbers.
    if (!(seconds >= 0.0f) || std::isinf(seconds)) {
        Log::Warning("tween: a delay must be a finite number of seconds >= 0; using 0");
        seconds = 0.0f;
    }
    delay_ = seconds;
}

void Tween::SetLoops(int loops, LoopType type) {
    if (ownedBySequence_) {
        Log::Warning("tween: a tween placed in a sequence keeps its loops; ignored");
        return;
    }
    // Any negative count is endless; 0 plays once, as 1 does.
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
}

void Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    ease_ = ease;
    easeParameter_ = overshootOrAmplitude;
    easePeriod_ = period;
}

void Tween::SetTarget(const void* id, std::weak_ptr<const void> token) {
    if (targetLocked_) {
        Log::Warning("tween: this tween belongs to the node it animates; its target cannot change");
        return;
    }
    targetId_ = id;
    targetToken_ = std::move(token);
    hasTarget_ = true;
}

void Tween::SetRelative(bool) { Log::Warning("tween: only value tweens can be relative; ignored"); }

double Tween::FullDuration() const {
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return delay_ + duration_ * loops_;
}

// With a delay of 0.5, a duration of 2, two loops done and 1 second into the third, this is 0.5 +
// 4 + 1 = 5.5.
double Tween::Elapsed() const { return delayElapsed_ + completedLoops_ * duration_ + loopPosition_; }

bool Tween::Halted() {
    if (killed_ || finished_) return true;
    if (TargetGone()) {
        killed_ = true;
        return true;
    }
    return false;
}

void Tween::Complete() {
    if (Halted()) return;
    if (loops_ >= 0) {
        // The added TimeEpsilon absorbs rounding in the subtraction, so the step surely reaches
        // the end of the last loop.
        Advance(FullDuration() - Elapsed() + TimeEpsilon);
        return;
    }
    // An endless tween has an infinite FullDuration, so no finite step leads to its end. Its
    // current loop is shown at its last point instead, and only the completion runs, not the step
    // callback.
    delayElapsed_ = delay_;
    EnsureBegun();
    if (Halted()) return;
    Apply(duration_, completedLoops_);
    if (Halted()) return;
    ++completedLoops_;
    loopPosition_ = 0.0;
    Finish();
}

void Tween::EnsureBegun() {
    if (begun_) return;
    // Set before Begin and the start callback run, so a call from either back into this tween
    // cannot begin it a second time.
    begun_ = true;
    Begin();
    RunCallback(onStart_);
}

void Tween::Finish() {
    if (Halted()) return;
    // Set before the callback, so a Complete or Advance made from inside it finds the tween halted
    // and the completion does not run again.
    finished_ = true;
    RunCallback(onComplete_);
}

void Tween::Advance(double dt) {
    if (Halted()) return;
    if (!(dt > 0.0)) dt = 0.0;

    if (delayElapsed_ < delay_) {
        const double take = std::min(dt, delay_ - delayElapsed_);
        delayElapsed_ += take;
        dt -= take;
        if (delayElapsed_ + TimeEpsilon < delay_) return;
        delayElapsed_ = delay_;
    }
    EnsureBegun();
    if (Halted()) return;

    if (duration_ <= TimeEpsilon) {
        // A loop this short cannot be walked in steps, so all loops end at once: one Apply for the
        // last loop (which decides the direction of a yoyo), and no step callbacks. An endless
        // tween finishes here too.
        Apply(duration_, loops_ > 0 ? loops_ - 1 : 0);
        if (Halted()) return;
        completedLoops_ = std::max(loops_, 1);
        loopPosition_ = 0.0;
        Finish();
        return;
    }

    for (;;) {
        const double room = duration_ - loopPosition_;
        // A step that ends within TimeEpsilon of the loop's end counts as reaching it. The
        // remainder may then be slightly negative, which is why it is held at 0 below.
        if (dt + TimeEpsilon < room) {
            loopPosition_ += dt;
            Apply(loopPosition_, completedLoops_);
            return;
        }
        dt = std::max(0.0, dt - room);
        Apply(duration_, completedLoops_);
        if (Halted()) return;
        ++completedLoops_;
        loopPosition_ = 0.0;
        RunCallback(onStepComplete_);
        if (loops_ >= 0 && completedLoops_ >= loops_) {
            Finish();
            return;
        }
        if (Halted()) return;

        // A frame that spans many loops (a long hitch, or a tiny loop) skips whole loops in
        // pairs, so yoyo keeps its direction; the skipped loops' step callbacks do not run.
        if (dt > duration_ * 8.0) {
            // With a duration of 1 and dt = 10.5, skip is 10 - 1 = 9, made even as 8, which leaves
            // dt = 2.5 to be played normally. A finite tween keeps at least one loop unskipped, so
            // its end still passes through Apply and Finish.
            long long skip = static_cast<long long>(dt / duration_) - 1;
            if (loops_ >= 0) skip = std::min<long long>(skip, loops_ - completedLoops_ - 1);
            skip -= skip % 2;
            if (skip > 0) {
                completedLoops_ += static_cast<int>(skip);
                dt -= static_cast<double>(skip) * duration_;
            }
        }
        if (loopType_ == LoopType::Restart) {
            LoopRestarted();
            if (Halted()) return;
        }
    }
}

void Tween::Goto(double time) {
    const double now = Elapsed();
    if (time + TimeEpsilon >= now) {
        Advance(time - now);
        return;
    }
    if (killed_) return;
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    // Moving back makes a finished tween alive again, so it can reach its end and run its
    // completion once more. A killed one has already returned above.
    finished_ = false;
    struct RestoreScope {
        bool& flag;
        explicit RestoreScope(bool& f) : flag(f) { flag = true; }
        ~RestoreScope() { flag = false; }
    } restoring(restoring_);
    time = std::max(time, 0.0);
    if (time < delay_ || !begun_) {
        delayElapsed_ = std::min(time, delay_);
        completedLoops_ = 0;
        loopPosition_ = 0.0;
        // Before Begin there are no start values to show, so only the clock moves back.
        if (begun_) Apply(0.0, 0);
        return;
    }
    delayElapsed_ = delay_;
    const double t = time - delay_;
    // With a duration of 2, t = 5 gives loop 2 and position 1. A duration near zero stays in loop
    // 0, which avoids the division.
    int loop = duration_ > TimeEpsilon ? static_cast<int>(std::floor(t / duration_)) : 0;
    double position = t - loop * duration_;
    if (loops_ >= 0 && loop >= loops_) {
        loop = loops_ - 1;
        position = duration_;
    }
    completedLoops_ = loop;
    loopPosition_ = position;
    Apply(position, loop);
}

float Tween::Progress(double loopPosition, int loopIndex) const {
    float t = duration_ > 0.0 ? static_cast<float>(loopPosition / duration_) : 1.0f;
    // Reversed before easing, so a backward loop retraces the forward curve instead of easing
    // afresh from the other end.
    if (PlaysBackward(loopIndex)) t = 1.0f - t;
    return Easing::Evaluate(ease_, t, easeParameter_, easePeriod_);
}

void Tween::RunCallback(const std::function<void()>& callback) {
    if (callback) RunGuarded("tween: a callback", callback);
}

}  // namespace platform::tween
