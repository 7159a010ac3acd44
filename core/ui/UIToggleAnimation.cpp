/*
 * Pops a toggle's node when it turns on. Awake records the full scale, OnEnable and OnDisable add
 * and remove the listener by its stored id, and OnChanged works from the recorded scale, so
 * repeated pops do not add up.
 */
#include "core/ui/UIToggleAnimation.h"

#include "platform/tween/NodeTweens.h"
#include "platform/ui/Toggle.h"

namespace core {

void UIToggleAnimation::Awake() { defaultScale = GetNode().Rect().localScale; }

void UIToggleAnimation::OnEnable() {
    auto* toggle = GetComponent<platform::ui::Toggle>();
    if (toggle == nullptr) return;
    // Registered afresh on every enable, so it is never there twice.
    toggle->onValueChanged.RemoveListener(listener_);
    listener_ = toggle->onValueChanged.AddListener([this](bool on) { OnChanged(on); });
}

void UIToggleAnimation::OnDisable() {
    if (auto* toggle = GetComponent<platform::ui::Toggle>()) toggle->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
}

void UIToggleAnimation::OnChanged(bool on) {
    // A pop still running would overwrite the scale set below.
    scale_.Kill();
    auto& rect = GetNode().Rect();
    if (!on) {
        rect.localScale = defaultScale;
        return;
    }
    rect.localScale = defaultScale * 0.8f;
    scale_ = platform::tween::NodeTweens::DOScale(GetNode(), defaultScale, 0.2f)
                 .SetEase(platform::tween::Ease::OutQuad)
                 .SetUpdate(true);
}

}  // namespace core
