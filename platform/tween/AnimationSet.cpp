/*
 * Runs the animations under a root that share an id as one set with a single completion. Play
 * cancels what is pending on the root, stops conflicting animations of other sets, starts its own,
 * then either completes at once or schedules the completion. The pending handle is kept in a
 * component on the root, which is how a later Play finds it.
 */
#include "platform/tween/AnimationSet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {

namespace {

// The pending completion of the set last played on a node. Not copied with the node: a copy
// has nothing pending.
class PendingAnimationSet : public scene::Component {
public:
    TweenHandle completion;
};

std::vector<TweenAnimation*> Matching(const scene::Node& root, std::string_view id) {
    std::vector<TweenAnimation*> found = root.GetComponentsInChildren<TweenAnimation>();
    std::erase_if(found, [id](const TweenAnimation* animation) { return animation->id != id; });
    return found;
}

float Wait(const std::vector<TweenAnimation*>& set) {
    float wait = 0.0f;
    for (const TweenAnimation* animation : set) {
        // A delay of 0.5 s and a duration of 0.2 s with 3 loops wait 1.1 s; with -1 loops they
        // wait 0.7 s.
        const int loops = animation->loops < 2 ? 1 : animation->loops;
        wait = std::max(wait, animation->delay + animation->duration * float(loops));
    }
    return wait;
}

}  // namespace

float AnimationSet::Duration(const scene::Node& root, std::string_view id) { return Wait(Matching(root, id)); }

TweenHandle AnimationSet::Play(scene::Node& root, std::string_view id, std::function<void()> onComplete, bool soon) {
    auto* pending = root.GetComponent<PendingAnimationSet>();
    if (pending == nullptr) pending = &root.AddComponent<PendingAnimationSet>();
    // Happens even if this call schedules nothing; otherwise an earlier Hide could still
    // deactivate the root after a Show.
    pending->completion.Kill();

    if (IsShowing(id)) root.SetActive(true);
    std::function<void()> completion = std::move(onComplete);
    if (IsHiding(id)) {
        // The action runs last because it may show the root again, which a later deactivation
        // would undo.
        completion = [&root, action = std::move(completion)] {
            root.SetActive(false);
            if (action) action();
        };
    }

    const std::vector<TweenAnimation*> set = Matching(root, id);
    // An animation of another set on the same node and property would fight this one.
    for (TweenAnimation* other : root.GetComponentsInChildren<TweenAnimation>()) {
        if (other->id == id || !other->IsPlaying()) continue;
        const bool conflicts = std::any_of(set.begin(), set.end(), [other](const TweenAnimation* mine) {
            return &mine->GetNode() == &other->GetNode() && mine->property == other->property;
        });
        if (conflicts) other->Kill();
    }
    for (TweenAnimation* animation : set) soon ? animation->Complete() : animation->Restart();

    // A hiding set has a completion even without onComplete, since the wrapper above supplies one.
    if (!completion) return {};
    if (soon) {
        completion();
        return {};
    }
    // The completion may hold a reference to root, so the call is tied to root and ends with it.
    pending->completion = Tweens::DelayedCall(Wait(set), std::move(completion), true).SetTarget(root);
    return pending->completion;
}

}  // namespace platform::tween
