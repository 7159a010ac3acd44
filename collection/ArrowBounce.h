#pragma once

#include "platform/scene/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"

namespace collection {

// The page and card arrows' endless nudge outwards (left arrow left, right arrow right), built
// paused: it plays only while the arrows are shown.
inline platform::tween::Sequence ArrowBounce(platform::scene::Node& left, platform::scene::Node& right,
                                             float distance) {
    using platform::tween::NodeTweens;
    auto sequence = platform::tween::Tweens::CreateSequence();
    sequence
        .Append(NodeTweens::DOAnchorPosX(left, left.Rect().anchoredPosition.x - distance, 0.2f)
                    .SetEase(platform::tween::Ease::InQuad))
        .Join(NodeTweens::DOAnchorPosX(right, right.Rect().anchoredPosition.x + distance, 0.2f)
                  .SetEase(platform::tween::Ease::InQuad));
    sequence.SetLoops(-1, platform::tween::LoopType::Yoyo);
    sequence.SetUpdate(true);
    sequence.Pause();
    return sequence;
}

}  // namespace collection
