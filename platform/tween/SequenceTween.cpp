/*
 * Plays child tweens and callbacks on one timeline. The builders add entries with a start time and
 * stretch the duration; Lock then sorts the entries and closes the list. Apply compares the new
 * time with time_, the time of the last completed step, and walks the entries forward or backward,
 * moving children with Goto. LoopRestarted resets this state between loops.
 */
#include "platform/tween/SequenceTween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"

namespace platform::tween {

bool SequenceTween::CanAdd(const char* what) {
    if (!locked_) return true;
    Log::Warning(std::string("tween: a sequence that has started cannot take another ") + what + "; ignored");
    return false;
}

// Searches nested sequences at any depth, so that Place can refuse a cycle, which would make this
// search and playback recurse without end.
bool SequenceTween::Contains(const Tween* tween) const {
    for (const Entry& entry : entries_) {
        if (!entry.tween) continue;
        if (entry.tween.get() == tween) return true;
        if (const auto* child = dynamic_cast<const SequenceTween*>(entry.tween.get()); child && child->Contains(tween))
            return true;
    }
    return false;
}

bool SequenceTween::Place(double time, const std::shared_ptr<Tween>& tween) {
    if (!CanAdd("tween")) return false;
    if (!tween || !tween->IsAlive()) {
        Log::Warning("tween: only a live tween can be placed in a sequence; ignored");
        return false;
    }
    // Contains looks only at entries, so the sequence itself needs its own test.
    if (tween.get() == this) {
        Log::Warning("tween: a sequence cannot contain itself; ignored");
        return false;
    }
    if (const auto* child = dynamic_cast<const SequenceTween*>(tween.get()); child && child->Contains(this)) {
        Log::Warning("tween: a sequence cannot contain a sequence that holds it; ignored");
        return false;
    }
    if (tween->OwnedBySequence()) {
        Log::Warning("tween: the tween already sits in a sequence; ignored");
        return false;
    }
    if (tween->HasBegun() || tween->Elapsed() > 0.0) {
        Log::Warning("tween: a tween that already runs cannot be placed in a sequence; ignored");
        return false;
    }
    if (tween->Loops() < 0) {
        Log::Warning("tween: an endless tween cannot sit in a sequence; it plays once");
        tween->SetLoops(1, tween->GetLoopType());
    }
    // Written as a negated >= so that NaN is caught too.
    if (!(time >= 0.0) || std::isinf(time)) {
        Log::Warning("tween: a sequence time must be a finite number >= 0; using 0");
        time = 0.0;
    }
    // Locked before its length is read below, so that a nested sequence can no longer grow past
    // the time reserved for it.
    tween->Lock();
    tween->SetOwnedBySequence();
    entries_.push_back({time, tween, {}, false});
    // Join reuses this start. After appending A (1 s) and B (0.5 s), it is 1, so a joined C starts
    // with B. Callbacks and intervals leave it alone.
    lastStart_ = time;
    // A tween that ends inside the timeline does not lengthen it: 0.5 s inserted at 1 in a 2 s
    // sequence leaves 2.
    SetDuration(std::max(Duration(), time + tween->FullDuration()));
    return true;
}

bool SequenceTween::PlaceCallback(double time, std::function<void()> callback) {
    if (!CanAdd("callback")) return false;
    if (!callback) {
        Log::Warning("tween: an empty sequence callback; ignored");
        return false;
    }
    if (!(time >= 0.0) || std::isinf(time)) {
        Log::Warning("tween: a sequence time must be a finite number >= 0; using 0");
        time = 0.0;
    }
    entries_.push_back({time, nullptr, std::move(callback), false});
    // Stretches the timeline so that a callback placed past the last tween is still reached.
    SetDuration(std::max(Duration(), time));
    return true;
}

bool SequenceTween::Append(const std::shared_ptr<Tween>& tween) { return Place(Duration(), tween); }
bool SequenceTween::Join(const std::shared_ptr<Tween>& tween) { return Place(lastStart_, tween); }
bool SequenceTween::Insert(double time, const std::shared_ptr<Tween>& tween) { return Place(time, tween); }

bool SequenceTween::AppendInterval(double seconds) {
    if (!CanAdd("interval")) return false;
    if (!(seconds >= 0.0) || std::isinf(seconds)) {
        Log::Warning("tween: an interval must be a finite number of seconds >= 0; ignored");
        return false;
    }
    // An interval has no entry; it only moves the end, which is where the next Append starts.
    SetDuration(Duration() + seconds);
    return true;
}

bool SequenceTween::AppendCallback(std::function<void()> callback) {
    return PlaceCallback(Duration(), std::move(callback));
}

bool SequenceTween::InsertCallback(double time, std::function<void()> callback) {
    return PlaceCallback(time, std::move(callback));
}

void SequenceTween::Lock() {
    if (locked_) return;
    locked_ = true;
    // Apply relies on start order. The sort is stable so that entries with equal starts keep the
    // order they were added in.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
}

void SequenceTween::Apply(double loopPosition, int loopIndex) {
    // On a backward loop of a 2 s sequence, position 0.5 means time 1.5.
    const double time = PlaysBackward(loopIndex) ? Duration() - loopPosition : loopPosition;
    // Equal times count as forward, so a callback at 0 fires on a first step that is still at time
    // 0.
    if (time >= time_) {
        for (Entry& entry : entries_) {
            if (entry.tween) {
                if (time + TimeEpsilon >= entry.start)
                    entry.tween->Goto(std::min(time - entry.start, entry.tween->FullDuration()));
            } else if (!entry.fired && time + TimeEpsilon >= entry.start) {
                // Marked before the call, so a step made from inside the callback does not run it
                // again.
                entry.fired = true;
                RunCallback(entry.callback);
            }
            // A child or callback may have halted this sequence. Returning here leaves time_ at
            // the previous step, and the fired flags keep finished callbacks from repeating.
            if (Halted()) return;
        }
    } else {
        // Latest entries are undone first, so where children share a property the earliest one
        // writes last.
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            Entry& entry = *it;
            if (entry.tween) {
                // A child that has not begun is left alone; it has nothing to undo.
                if (entry.tween->HasBegun()) entry.tween->Goto(std::max(time - entry.start, 0.0));
            } else if (entry.fired &&
                       (time + TimeEpsilon < entry.start || (entry.start <= TimeEpsilon && time <= TimeEpsilon))) {
                // A callback at 0 can never have the time fall below its start, so arriving at 0
                // counts as crossing it.
                entry.fired = false;
                // While restoring, the flag is cleared without running the callback.
                if (!Restoring()) RunCallback(entry.callback);
            }
            if (Halted()) return;
        }
    }
    time_ = time;
}

void SequenceTween::LoopRestarted() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->tween && it->tween->HasBegun()) it->tween->Goto(0.0);
        it->fired = false;
    }
    // Without this reset, the small time of the new loop would look like a step backward in Apply.
    time_ = 0.0;
}

}  // namespace platform::tween
