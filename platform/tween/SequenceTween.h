#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace platform::tween {

// A timeline of child tweens and callbacks. Children are placed at fixed times (append, join,
// insert); the sequence's length is the end of its last child or interval. Time inside a
// sequence is linear; each child eases on its own. The timeline locks when the sequence begins
// (or is placed into another sequence): later additions are refused.
//
// Children are stepped by the sequence in the order of their start times (then the order they
// were added), so a callback placed where one tween ends and the next starts runs between them.
// Yoyo sequences play their children backwards and run their callbacks when they are passed
// again; a sequence rewound by the sequence holding it only re-arms its callbacks.
class SequenceTween final : public Tween {
public:
    SequenceTween() : Tween(0.0) {}

    // Each returns false (after logging why) when the child cannot be placed: the timeline is
    // locked, the child already runs or sits in a sequence, or it would contain this sequence.
    bool Append(const std::shared_ptr<Tween>& tween);
    // Starts with the last appended or inserted child (at the start when there is none).
    bool Join(const std::shared_ptr<Tween>& tween);
    bool Insert(double time, const std::shared_ptr<Tween>& tween);
    bool AppendInterval(double seconds);
    bool AppendCallback(std::function<void()> callback);
    bool InsertCallback(double time, std::function<void()> callback);

    void Lock() override;
    bool Contains(const Tween* tween) const;

protected:
    void Begin() override { Lock(); }
    void Apply(double loopPosition, int loopIndex) override;
    void LoopRestarted() override;

private:
    struct Entry {
        double start;
        std::shared_ptr<Tween> tween;  // or
        std::function<void()> callback;
        bool fired = false;
    };

    bool CanAdd(const char* what);
    bool Place(double time, const std::shared_ptr<Tween>& tween);
    bool PlaceCallback(double time, std::function<void()> callback);

    std::vector<Entry> entries_;
    double lastStart_ = 0.0;
    double time_ = 0.0;
    bool locked_ = false;
};

}  // namespace platform::tween
