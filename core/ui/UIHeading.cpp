/*
 * Opens and closes a heading bar by animating its width, with the label fading and the two
 * optional icons turning along. Show and Reset mirror each other, and each kills the running width
 * and label tweens first, so either can interrupt the other. Awake finds the label; until then
 * SetLabel, Show and Reset pass over it.
 */
#include "core/ui/UIHeading.h"

#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "core/ui/UtilScreen.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;
using platform::tween::RotateMode;

namespace {

// The text keeps clear of the bar's rounded ends.
constexpr float LabelMargin = 24.0f;

}  // namespace

std::unique_ptr<Node> UIHeading::Create(std::string name, std::string text) {
    // Show computes the same width, and the two must agree for the text to fit: a canvas 1080 wide
    // gives a bar of 1050 and a label box of 1002.
    const float open = Util::canvasSizeDelta.x - 30.0f;
    std::unique_ptr<Node> node = UIStyle::Heading(std::move(name), std::move(text), open);
    // A long title shrinks to the open bar. Its box is the open bar's, not a stretch of the bar,
    // so the bar's widening does not lay the text out again each frame; it is faded in only
    // once the bar is nearly open.
    if (Node* label = node->Find("Label")) {
        platform::ui::UiBuilder(*label)
            .Anchor(platform::ui::Anchor::Center)
            .Size(open - 2 * LabelMargin, UIStyle::HeadingHeight);
        UIStyle::FitText(label->GetComponent<platform::ui::Label>(), UIStyle::HeadingHeight * 0.45f);
    }
    node->AddComponent<UIHeading>();
    return node;
}

void UIHeading::Awake() {
    if (!label)
        if (Node* child = GetNode().Find("Label")) label = child->GetComponent<platform::ui::Label>();
}

void UIHeading::SetLabel(std::string text) {
    if (label) Util::SetText(*label.Get(), std::move(text));
}

void UIHeading::Show(std::function<void()> action, float duration) {
    width_.Kill();
    width_ = NodeTweens::DOWidth(GetNode(), Util::canvasSizeDelta.x - 30.0f, duration)
                 .SetEase(Ease::OutQuad)
                 .OnComplete(std::move(action));
    if (label) {
        labelFade_.Kill();
        // The fade fills the last fifth of the opening: for 0.5 s it waits 0.4 s and then takes
        // 0.1 s.
        labelFade_ = NodeTweens::DOFade(label->GetNode(), 1.0f, 0.2f * duration).SetDelay(0.8f * duration);
    }
    if (HasIcons()) {
        // The icons make one full turn in opposite directions and so end at the angle they started
        // from.
        NodeTweens::DOLocalRotateZ(*iconL.Get(), 360.0f, duration, RotateMode::Relative).SetEase(Ease::OutQuad);
        NodeTweens::DOLocalRotateZ(*iconR.Get(), -360.0f, duration, RotateMode::Relative).SetEase(Ease::OutQuad);
    }
}

void UIHeading::Reset(std::function<void()> action, float duration) {
    width_.Kill();
    const float closed = HasIcons() ? 50.0f : 0.0f;
    if (HasIcons()) {
        // The icon turns are not kept in handles, so they are stopped through their nodes. A turn
        // still running would otherwise add to the one back.
        platform::tween::Tweens::Kill(*iconL.Get());
        platform::tween::Tweens::Kill(*iconR.Get());
        if (duration > 0) {
            NodeTweens::DOLocalRotateZ(*iconL.Get(), -360.0f, duration, RotateMode::Relative).SetEase(Ease::OutQuad);
            NodeTweens::DOLocalRotateZ(*iconR.Get(), 360.0f, duration, RotateMode::Relative).SetEase(Ease::OutQuad);
        } else {
            // The stopped turn may have left the icons at any angle, so they are set upright
            // directly.
            iconL->Rect().localRotationZ = 0;
            iconR->Rect().localRotationZ = 0;
        }
    }
    labelFade_.Kill();
    if (duration > 0) {
        // The text is gone in the first fifth, before the bar has closed over it.
        if (label) labelFade_ = NodeTweens::DOFade(label->GetNode(), 0.0f, 0.2f * duration);
        width_ = NodeTweens::DOWidth(GetNode(), closed, duration).SetEase(Ease::OutQuad).OnComplete(std::move(action));
        return;
    }
    // Without a duration the closed state is set at once, and the action still runs, before Reset
    // returns.
    if (label) label->color.a = 0;
    GetNode().Rect().sizeDelta.x = closed;
    if (action) action();
}

}  // namespace core
