/*
 * Plays an authored animation by writing its start value to the node and then handing a new tween
 * to running_. Each replay or completion first kills the tween in running_, so an old one cannot
 * overwrite the new value. When the node lacks the property, Restart stops after the warning and
 * makes no tween.
 */
#include "platform/tween/TweenAnimation.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {

bool TweenAnimation::Write(Vec3 value) {
    if (NodeProperty::Write(GetNode(), property, value)) return true;
    Log::Warning("tween: animation \"" + id + "\" on node \"" + GetNode().Name() + "\" moves " +
                 std::string(NodeProperty::Name(property)) + ", which the node does not have; skipped");
    return false;
}

Vec3 TweenAnimation::EndValue() const {
    // Zero loops play once and so end at `to`; without the loops > 0 test, 0 % 2 == 0 would count
    // them as even.
    const bool endsAtStart = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
    return endsAtStart ? from : to;
}

void TweenAnimation::Restart() {
    running_.Kill();
    if (!Write(from)) return;
    scene::Node* node = &GetNode();
    const TweenProperty animated = property;
    running_ = Tweens::FromTo<Vec3>([node, animated](const Vec3& v) { NodeProperty::Write(*node, animated, v); }, from,
                                    to, duration);
    if (!running_) return;
    if (auto tween = running_.Get()) {
        // The target has to be set before the lock, which refuses later changes. The setter holds
        // a bare node pointer, and the target is what ends the tween once the node is gone.
        running_.SetTarget(*node);
        tween->LockTarget();
    }
    running_.SetEase(ease, std::isnan(easeParameter) ? Easing::DefaultParameter(ease) : easeParameter, easePeriod)
        .SetDelay(delay)
        .SetLoops(loops, loopType)
        .SetUpdate(unscaled);
}

void TweenAnimation::Complete() {
    running_.Kill();
    Write(EndValue());
}

void TweenAnimation::Kill() { running_.Kill(); }

}  // namespace platform::tween
