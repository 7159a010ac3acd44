/*
 * Builds tweens for a node's position, size, scale, rotation and alpha by pairing a getter with a
 * setter that reach the node through a raw pointer. Tweens makes the tween, then Bind ties it to
 * the node, which is what keeps the raw pointer from being used after the node is gone. Plain rect
 * fields share ToRectField; world positions, rotation and alpha need their own lambdas. A new
 * tween here must also go through Bind.
 */
#include "platform/tween/NodeTweens.h"

#include <cmath>
#include <memory>

#include "platform/base/Log.h"
#include "platform/scene/Node.h"
#include "platform/tween/NodeProperty.h"
#include "platform/tween/Tweens.h"

namespace platform::tween {
namespace {

using scene::Node;
using scene::RectTransform;

// The node guards every setter: the tween is killed before a step once the node is gone.
TweenHandle Bind(TweenHandle handle, const Node& node) {
    // The target is set before it is locked, because the lambdas keep pointing at this node
    // whatever the handle's user does later. An empty handle has no tween to lock.
    handle.SetTarget(node);
    if (auto tween = handle.Get()) tween->LockTarget();
    return handle;
}

// Tweens one field of the node's rect transform; `field` maps the transform to that field.
template <typename T, typename Field>
TweenHandle ToRectField(Node& node, Field field, T end, float duration) {
    // The lambdas outlive this call, so they hold copies of the pointer and of `field`. The rect
    // is fetched again at each read and write.
    Node* n = &node;
    return Bind(Tweens::To<T>([n, field] { return field(n->Rect()); }, [n, field](const T& v) { field(n->Rect()) = v; },
                              end, duration),
                node);
}

// Turns the short way round: the start becomes the equivalent angle at most 180 degrees from
// the end, so the node ends on exactly the angle asked for.
void Shortest(float& start, float& end) {
    // fmod keeps the sign of its first argument, so delta lies between -360 and 360 and one
    // correction is enough to bring it into (-180, 180]. From 350 to 10: -340 becomes 20, the
    // start becomes -10, and the node turns 20 degrees up to 10.
    float delta = std::fmod(end - start, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    // Exactly half a turn goes in the positive direction: from 180 to 0, delta -180 becomes 180
    // and the start becomes -180.
    if (delta <= -180.0f) delta += 360.0f;
    start = end - delta;
}

}  // namespace

// The accessor must spell out its reference return type. Without it the lambda would return a
// copy, and the setter's assignment would not reach the rect.
TweenHandle NodeTweens::DOAnchorPos(Node& node, Vec2 end, float duration) {
    return ToRectField<Vec2>(
        node, [](RectTransform& r) -> Vec2& { return r.anchoredPosition; }, end, duration);
}

// Writes x alone, so it can run beside a DOAnchorPosY on the same node, whereas DOAnchorPos writes
// both axes at each step.
TweenHandle NodeTweens::DOAnchorPosX(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.anchoredPosition.x; }, end, duration);
}

TweenHandle NodeTweens::DOAnchorPosY(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.anchoredPosition.y; }, end, duration);
}

// A world position is reached through a getter and a setter call, not a field reference, so
// ToRectField does not fit.
TweenHandle NodeTweens::DOMove(Node& node, Vec2 end, float duration) {
    Node* n = &node;
    return Bind(Tweens::To<Vec2>([n] { return n->Rect().WorldPosition(); },
                                 [n](const Vec2& v) { n->Rect().SetWorldPosition(v); }, end, duration),
                node);
}

TweenHandle NodeTweens::DOMoveX(Node& node, float end, float duration) {
    Node* n = &node;
    return Bind(Tweens::To<float>([n] { return n->Rect().WorldPosition().x; },
                                  [n](const float& v) {
                                      // The position is read again at each step and only x is
                                      // replaced, so y keeps whatever another tween or the layout
                                      // has given it meanwhile.
                                      Vec2 p = n->Rect().WorldPosition();
                                      p.x = v;
                                      n->Rect().SetWorldPosition(p);
                                  },
                                  end, duration),
                node);
}

TweenHandle NodeTweens::DOMoveY(Node& node, float end, float duration) {
    Node* n = &node;
    return Bind(Tweens::To<float>([n] { return n->Rect().WorldPosition().y; },
                                  [n](const float& v) {
                                      // As in DOMoveX with the axes swapped: x is carried over
                                      // from the current position, which lets the two run
                                      // together.
                                      Vec2 p = n->Rect().WorldPosition();
                                      p.y = v;
                                      n->Rect().SetWorldPosition(p);
                                  },
                                  end, duration),
                node);
}

TweenHandle NodeTweens::DOSizeDelta(Node& node, Vec2 end, float duration) {
    return ToRectField<Vec2>(
        node, [](RectTransform& r) -> Vec2& { return r.sizeDelta; }, end, duration);
}

TweenHandle NodeTweens::DOWidth(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.sizeDelta.x; }, end, duration);
}

TweenHandle NodeTweens::DOHeight(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.sizeDelta.y; }, end, duration);
}

// Only the end is uniform. The start is the node's current scale on each axis, so {1, 2, 1} moves
// to {3, 3, 3} from unequal values.
TweenHandle NodeTweens::DOScale(Node& node, float end, float duration) {
    return DOScale(node, Vec3{end, end, end}, duration);
}

TweenHandle NodeTweens::DOScale(Node& node, Vec3 end, float duration) {
    return ToRectField<Vec3>(
        node, [](RectTransform& r) -> Vec3& { return r.localScale; }, end, duration);
}

TweenHandle NodeTweens::DOScaleX(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.localScale.x; }, end, duration);
}

TweenHandle NodeTweens::DOScaleY(Node& node, float end, float duration) {
    return ToRectField<float>(
        node, [](RectTransform& r) -> float& { return r.localScale.y; }, end, duration);
}

TweenHandle NodeTweens::DOLocalRotateZ(Node& node, float degrees, float duration, RotateMode mode) {
    Node* n = &node;
    TweenHandle handle = Tweens::To<float>([n] { return n->Rect().localRotationZ; },
                                           [n](const float& v) { n->Rect().localRotationZ = v; }, degrees, duration);
    // From 90 degrees with 450 given: Absolute turns 360 to 450, Relative turns 450 to 540, and
    // Shortest moves the start to 450, so nothing visibly turns. Absolute needs no setting of its
    // own.
    if (mode == RotateMode::Relative) handle.SetRelative(true);
    if (mode == RotateMode::Shortest)
        if (auto tween = std::dynamic_pointer_cast<PropertyTween<float>>(handle.Get())) tween->SetResolver(Shortest);
    return Bind(handle, node);
}

TweenHandle NodeTweens::DOFade(Node& node, float end, float duration, AlphaKind kind) {
    // Checked once up front so that a missing alpha is reported at the call that asked for it.
    if (!NodeProperty::FindAlpha(node, kind)) {
        Log::Warning("tween: DOFade on node \"" + node.Name() + "\", which has no " +
                     (kind == AlphaKind::CanvasGroup ? "canvas group" : "colour") + " alpha; no tween made");
        return {};
    }
    Node* n = &node;
    // Looked up at every step: the component may be removed while the node lives on.
    return Bind(Tweens::To<float>(
                    [n, kind] {
                        // If the component has gone by the time the tween begins, the start reads
                        // as 0. The setter then finds no target and writes nothing, while the
                        // tween still runs its full time.
                        const AlphaTarget* target = NodeProperty::FindAlpha(*n, kind);
                        return target ? target->GetAlpha() : 0.0f;
                    },
                    [n, kind](const float& v) {
                        if (AlphaTarget* target = NodeProperty::FindAlpha(*n, kind)) target->SetAlpha(v);
                    },
                    end, duration),
                node);
}

// `punch` is an offset from the position read at the beginning, not a destination. With vibrato 10
// there are 11 swings: a punch of 22 at elasticity 1 peaks at +22, then -20. A second punch begun
// in mid-swing takes that displaced position as its own resting place.
TweenHandle NodeTweens::DOPunchAnchorPos(Node& node, Vec2 punch, float duration, int vibrato, float elasticity) {
    Node* n = &node;
    return Bind(Tweens::Punch<Vec2>([n] { return n->Rect().anchoredPosition; },
                                    [n](const Vec2& v) { n->Rect().anchoredPosition = v; }, punch, duration, vibrato,
                                    elasticity),
                node);
}

// The punch is added to the scale, not multiplied: 0.2 on a scale of 2 peaks at 2.2.
TweenHandle NodeTweens::DOPunchScale(Node& node, Vec3 punch, float duration, int vibrato, float elasticity) {
    Node* n = &node;
    return Bind(Tweens::Punch<Vec3>([n] { return n->Rect().localScale; },
                                    [n](const Vec3& v) { n->Rect().localScale = v; }, punch, duration, vibrato,
                                    elasticity),
                node);
}

// The angle is used as given, with no short-way adjustment, so a punch of 360 swings through a
// full turn.
TweenHandle NodeTweens::DOPunchRotation(Node& node, float degrees, float duration, int vibrato, float elasticity) {
    Node* n = &node;
    return Bind(Tweens::Punch<float>([n] { return n->Rect().localRotationZ; },
                                     [n](const float& v) { n->Rect().localRotationZ = v; }, degrees, duration, vibrato,
                                     elasticity),
                node);
}

TweenHandle NodeTweens::DOShakeAnchorPos(Node& node, float duration, float strength, int vibrato, float randomness,
                                         bool fadeOut) {
    return DOShakeAnchorPos(node, duration, Vec2{strength, strength}, vibrato, randomness, fadeOut);
}

// Shakes take the duration before the strength, the reverse of the punches' order. x and y have
// separate strengths, so a zero in one can limit the shake to the other axis.
TweenHandle NodeTweens::DOShakeAnchorPos(Node& node, float duration, Vec2 strength, int vibrato, float randomness,
                                         bool fadeOut) {
    Node* n = &node;
    return Bind(Tweens::Shake([n] { return n->Rect().anchoredPosition; },
                              [n](const Vec2& v) { n->Rect().anchoredPosition = v; }, duration, strength, vibrato,
                              randomness, fadeOut),
                node);
}

// The hops share the duration equally along the eased progress. With 2 jumps, progress 0.25 is the
// top of the first hop at full `power`, and 0.5 is back on the straight line.
TweenHandle NodeTweens::DOJumpAnchorPos(Node& node, Vec2 end, float power, int jumps, float duration) {
    Node* n = &node;
    return Bind(Tweens::Jump<Vec2>([n] { return n->Rect().anchoredPosition; },
                                   [n](const Vec2& v) { n->Rect().anchoredPosition = v; }, end, power, jumps, duration),
                node);
}

// Same hops as DOJumpAnchorPos, but start, end and `power` are in world units.
TweenHandle NodeTweens::DOJump(Node& node, Vec2 worldEnd, float power, int jumps, float duration) {
    Node* n = &node;
    return Bind(Tweens::Jump<Vec2>([n] { return n->Rect().WorldPosition(); },
                                   [n](const Vec2& v) { n->Rect().SetWorldPosition(v); }, worldEnd, power, jumps,
                                   duration),
                node);
}

}  // namespace platform::tween
