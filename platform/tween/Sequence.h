#pragma once

#include <functional>
#include <memory>

#include "platform/tween/SequenceTween.h"
#include "platform/tween/TweenHandle.h"

namespace platform::tween {

// A handle to a sequence, with the timeline builders. Each sequence has its own handle, so
// stopping one sequence never touches another on the same node.
//
//   Sequence s = Tweens::CreateSequence();
//   s.Append(grow).Join(fade).AppendInterval(0.1f).AppendCallback(show);
//   s.OnComplete(done);
//
// A tween placed in a sequence leaves the manager and is stepped by the sequence, on the
// sequence's time; its own update mode, pausing and an endless loop count are ignored there
// (pause the sequence instead). Building
// on a sequence that has started logs and does nothing.
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    explicit Sequence(const std::shared_ptr<SequenceTween>& sequence) : TweenHandle(sequence), sequence_(sequence) {}

    // After everything placed so far.
    Sequence& Append(const TweenHandle& tween);
    // At the start of the last appended or inserted tween.
    Sequence& Join(const TweenHandle& tween);
    // At `seconds` from the sequence's start.
    Sequence& Insert(float seconds, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    std::shared_ptr<SequenceTween> Locked(const char* what) const;

    std::weak_ptr<SequenceTween> sequence_;
};

}  // namespace platform::tween
