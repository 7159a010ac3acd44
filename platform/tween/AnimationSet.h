#pragma once

#include <functional>
#include <string_view>

#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Node;
}

namespace platform::tween {

// Plays the declarative animations (TweenAnimation) of a subtree that share one id, as one
// set with one completion: the way panels show and hide ("Show", "Hide"; "On", "Off").
//
// - "Show" and "On" activate the root first; "Hide" and "Off" deactivate it when the set has
//   ended, just before the completion runs.
// - Every matching animation on the active part of the subtree restarts from its start; with
//   `soon` each jumps to its end state at once and the completion runs at once.
// - The completion runs once, after the longest delay + duration x loops of the set (a loop
//   count below 2, endless included, counts once), on real time. A set with no animations
//   completes after 0 s. Without a completion (and not hiding) nothing is scheduled.
// - Playing another set on the same root cancels the earlier set's pending completion, and
//   stops its animations that move a property the new set moves, so a Hide started during a
//   Show neither reports the Show as done nor fights it for the alpha.
//
// The returned handle is the pending completion: kill it to cancel that completion alone. The
// completion ends quietly when the root is destroyed.
class AnimationSet {
public:
    static TweenHandle Play(scene::Node& root, std::string_view id, std::function<void()> onComplete = {},
                            bool soon = false);

    // The set's length in seconds as Play waits for it.
    static float Duration(const scene::Node& root, std::string_view id);

    static bool IsShowing(std::string_view id) { return id == "Show" || id == "On"; }
    static bool IsHiding(std::string_view id) { return id == "Hide" || id == "Off"; }
};

}  // namespace platform::tween
