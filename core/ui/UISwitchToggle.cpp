/*
 * Keeps a knob and an ON/OFF word in step with the toggle on the same node, which alone holds the
 * state. Start places both parts and subscribes UpdateHandle to the toggle's changes; setIsOn only
 * sets the toggle, so the motion comes back through that subscription. Without a toggle the switch
 * reads as off and setting it does nothing.
 */
#include "core/ui/UISwitchToggle.h"

#include "core/text/UtilText.h"
#include "core/ui/UtilScreen.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace core {

using platform::tween::NodeTweens;
using platform::tween::Tweens;

platform::ui::Toggle* UISwitchToggle::GetToggle() const { return GetComponent<platform::ui::Toggle>(); }

void UISwitchToggle::Start() {
    platform::ui::Toggle* toggle = GetToggle();
    // The flag keeps a second Start from adding the listener and the sound twice.
    if (toggle == nullptr || wired_) return;
    wired_ = true;
    toggle->onValueChanged.AddListener([this](bool on) { UpdateHandle(on, 0.2f); });
    // The listener hears only later changes, so the starting state is placed here, without motion.
    UpdateHandle(toggle->IsOn(), 0.0f);
    Util::AddToggleSound(*toggle, true);
}

bool UISwitchToggle::isOn() const {
    const platform::ui::Toggle* toggle = GetToggle();
    return toggle != nullptr && toggle->IsOn();
}

void UISwitchToggle::setIsOn(bool on) {
    if (platform::ui::Toggle* toggle = GetToggle()) toggle->SetIsOn(on);
}

void UISwitchToggle::AddListener(std::function<void(bool)> call) {
    if (platform::ui::Toggle* toggle = GetToggle()) toggle->onValueChanged.AddListener(std::move(call));
}

void UISwitchToggle::ResetLocalize() {
    if (label) Util::SetText(*label.Get(), Util::GetLocalizeText("ReferenceSelect", isOn() ? "ON" : "OFF"));
}

void UISwitchToggle::UpdateHandle(bool on, float duration) {
    // Running tweens stop first, so a quick second flip does not leave two of them moving the same
    // node.
    if (handle) Tweens::Kill(*handle.Get());
    if (label) Tweens::Kill(label->GetNode());
    const float handleX = on ? 30.0f : -30.0f;
    const float labelX = on ? -10.0f : 10.0f;
    if (duration > 0) {
        if (handle) NodeTweens::DOAnchorPosX(*handle.Get(), handleX, duration);
        if (label) {
            platform::scene::Node& node = label->GetNode();
            // The word is looked up when it changes, not when the change starts: a switch set
            // while the app starts can change before the texts are loaded.
            NodeTweens::DOFade(node, 0.0f, duration / 2).OnComplete([this, &node, on, labelX, duration] {
                // This runs half the duration later (0.1 s of 0.2), so the label is tested again.
                if (!label) return;
                Util::SetText(*label.Get(), Util::GetLocalizeText("ReferenceSelect", on ? "ON" : "OFF"));
                node.Rect().anchoredPosition = {labelX, 0};
                NodeTweens::DOFade(node, 1.0f, duration / 2);
            });
        }
        return;
    }
    if (handle) handle->Rect().anchoredPosition = {handleX, 0};
    if (label) {
        // A fade stopped above may have left the word partly transparent.
        label->color.a = 1.0f;
        Util::SetText(*label.Get(), Util::GetLocalizeText("ReferenceSelect", on ? "ON" : "OFF"));
        label->GetNode().Rect().anchoredPosition = {labelX, 0};
    }
}

}  // namespace core
