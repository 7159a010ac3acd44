/*
 * Scales a tray's own node up to full size to open it, and dims its content and tab when disabled.
 * Reset shrinks the node to zero, so calling it before Show plays the full opening. References
 * that are not set are skipped.
 */
#include "core/UITray.h"

#include "core/UtilText.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::tween::Ease;

void UITray::SetLabel(std::string text) {
    if (label) Util::SetText(*label.Get(), std::move(text));
}

void UITray::SetLabelActive(bool on) {
    if (labelBox) labelBox->GetNode().SetActive(on);
}

void UITray::SetActive(bool on) {
    if (content) {
        content->interactable = on;
        content->alpha = on ? 1.0f : 0.1f;
    }
    if (labelBox) labelBox->color = on ? Color::FromRgba255(60, 200, 220) : Color::FromRgba255(185, 235, 245);
}

void UITray::Show(std::function<void()> action, float duration) {
    // Stops any running scale tween first, so two never drive the same node.
    scale_.Kill();
    scale_ = platform::tween::NodeTweens::DOScale(GetNode(), 1.0f, duration)
                 .SetEase(Ease::OutExpo)
                 .OnComplete(std::move(action));
}

void UITray::Reset() {
    scale_.Kill();
    GetNode().Rect().localScale = {0, 0, 0};
}
