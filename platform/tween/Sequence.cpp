/*
 * Passes the builder calls on to the SequenceTween behind the handle. The handle holds it weakly,
 * so keeping a Sequence does not keep the tween alive, and Locked turns the weak pointer into a
 * shared one for the length of a call. Builders return *this even when the call was ignored, so a
 * chain carries on, with a warning for each ignored link.
 */
#include "platform/tween/Sequence.h"

#include <string>

#include "platform/base/Log.h"

namespace platform::tween {

std::shared_ptr<SequenceTween> Sequence::Locked(const char* what) const {
    auto sequence = sequence_.lock();
    // Something else may still hold an ended sequence, so a successful lock() is not enough.
    if (sequence && sequence->IsAlive()) return sequence;
    Log::Warning(std::string("tween: ") + what + " on a sequence that has ended; ignored");
    return nullptr;
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (auto sequence = Locked("Append")) sequence->Append(tween.Get());
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (auto sequence = Locked("Join")) sequence->Join(tween.Get());
    return *this;
}

Sequence& Sequence::Insert(float seconds, const TweenHandle& tween) {
    if (auto sequence = Locked("Insert")) sequence->Insert(seconds, tween.Get());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto sequence = Locked("AppendInterval")) sequence->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto sequence = Locked("AppendCallback")) sequence->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (auto sequence = Locked("InsertCallback")) sequence->InsertCallback(seconds, std::move(callback));
    return *this;
}

}  // namespace platform::tween
