/*
 * Drives a hint bubble by tweens: Show grows it to full size and then starts the finger's motion,
 * while Hide shrinks it and deactivates the node. Both keep their scale tween in scale_ and kill
 * the previous one first, so that two of them never pull the bubble in opposite directions.
 */
#include "core/ui/FingerHint.h"

#include "core/text/UtilText.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"

namespace core {

using platform::tween::Ease;
using platform::tween::NodeTweens;

void FingerHint::SetLabel(std::string text) {
    if (label) Util::SetText(*label.Get(), std::move(text));
}

void FingerHint::Show(float duration) {
    scale_.Kill();
    GetNode().SetActive(true);
    scale_ = NodeTweens::DOScale(GetNode(), 1.0f, duration).SetEase(Ease::OutBack).OnComplete([this, duration] {
        if (!icon) return;
        platform::scene::Node& finger = *icon.Get();
        // Clears finger tweens left from an earlier Show, so that loops do not pile up on one
        // node.
        platform::tween::Tweens::Kill(finger);
        // There and back three times: six legs of 0.2 s.
        NodeTweens::DOAnchorPos(finger, {20.0f, -25.0f}, 0.2f)
            .SetEase(Ease::OutQuad)
            .SetLoops(6, platform::tween::LoopType::Yoyo);
        NodeTweens::DOScale(finger, 1.0f, duration).SetEase(Ease::OutBack);
    });
}

void FingerHint::Hide(std::function<void()> action, bool soon) {
    scale_.Kill();
    platform::scene::Node* node = &GetNode();
    const auto done = [node, action = std::move(action)] {
        node->SetActive(false);
        if (action) action();
    };
    if (soon) {
        // Zero is also where the next Show starts from, as it only animates towards 1. On this
        // path action runs before Hide returns.
        node->Rect().localScale = {0, 0, 0};
        done();
        return;
    }
    scale_ = NodeTweens::DOScale(*node, 0.0f, 0.2f).SetEase(Ease::InBack).OnComplete(done);
}

}  // namespace core
