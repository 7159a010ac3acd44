#pragma once

#include "platform/base/Math.h"
#include "platform/tween/AlphaTarget.h"
#include "platform/tween/TweenHandle.h"

namespace platform::scene {
class Node;
}

namespace platform::tween {

// How a z-rotation tween reads its end angle.
enum class RotateMode {
    Shortest,  // the short way round to the angle, at most 180 degrees of turn
    Absolute,  // to the angle exactly as given (0 -> 720 turns twice)
    Relative,  // by the angle from the current one (+-360 is one full turn)
};

// Tweens of a node's rect transform and alpha. Each tween has the node as its target, so it
// ends quietly when the node is destroyed, keeps running while the node is inactive, and
// Tweens::Kill(node) stops it. Start values are read when the tween begins.
class NodeTweens {
public:
    static TweenHandle DOAnchorPos(scene::Node& node, Vec2 end, float duration);
    static TweenHandle DOAnchorPosX(scene::Node& node, float end, float duration);
    static TweenHandle DOAnchorPosY(scene::Node& node, float end, float duration);
    // The pivot's world (canvas) position.
    static TweenHandle DOMove(scene::Node& node, Vec2 end, float duration);
    static TweenHandle DOMoveX(scene::Node& node, float end, float duration);
    static TweenHandle DOMoveY(scene::Node& node, float end, float duration);
    static TweenHandle DOSizeDelta(scene::Node& node, Vec2 end, float duration);
    static TweenHandle DOWidth(scene::Node& node, float end, float duration);
    static TweenHandle DOHeight(scene::Node& node, float end, float duration);
    // Uniform: all three axes to `end`.
    static TweenHandle DOScale(scene::Node& node, float end, float duration);
    static TweenHandle DOScale(scene::Node& node, Vec3 end, float duration);
    static TweenHandle DOScaleX(scene::Node& node, float end, float duration);
    static TweenHandle DOScaleY(scene::Node& node, float end, float duration);
    static TweenHandle DOLocalRotateZ(scene::Node& node, float degrees, float duration,
                                      RotateMode mode = RotateMode::Shortest);
    // The alpha of the node's AlphaTarget of that kind; an empty handle (and a warning) when the
    // node has none.
    static TweenHandle DOFade(scene::Node& node, float end, float duration, AlphaKind kind = AlphaKind::Color);

    // See PunchTween (vibrato: swings after the first; elasticity 0..1).
    static TweenHandle DOPunchAnchorPos(scene::Node& node, Vec2 punch, float duration, int vibrato = 10,
                                        float elasticity = 1.0f);
    static TweenHandle DOPunchScale(scene::Node& node, Vec3 punch, float duration, int vibrato = 10,
                                    float elasticity = 1.0f);
    // Degrees about z.
    static TweenHandle DOPunchRotation(scene::Node& node, float degrees, float duration, int vibrato = 10,
                                       float elasticity = 1.0f);
    // See ShakeTween (vibrato: darts in all; randomness in degrees).
    static TweenHandle DOShakeAnchorPos(scene::Node& node, float duration, float strength = 5.0f, int vibrato = 10,
                                        float randomness = 90.0f, bool fadeOut = true);
    static TweenHandle DOShakeAnchorPos(scene::Node& node, float duration, Vec2 strength, int vibrato = 10,
                                        float randomness = 90.0f, bool fadeOut = true);
    // See JumpTween: hops of `power` units up.
    static TweenHandle DOJumpAnchorPos(scene::Node& node, Vec2 end, float power, int jumps, float duration);
    static TweenHandle DOJump(scene::Node& node, Vec2 worldEnd, float power, int jumps, float duration);
};

}  // namespace platform::tween
