/*
 * Gives a platform button its scale animations, click handling and palette colours. The click
 * bounce, Show and Hide share the scale_ handle, and each stops the previous motion before
 * starting its own. Reset puts the button in the state Show grows from: scale 0 and not clickable.
 * Setters whose label, image, button or control group is absent do nothing.
 */
#include "core/ui/UIButton.h"

#include "core/text/UtilText.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::scene::Node;
using platform::tween::Ease;
using platform::tween::NodeTweens;

std::unique_ptr<Node> UIButton::Create(std::string name, std::string text, int colorIndex, platform::Vec2 size) {
    std::unique_ptr<Node> node = UIStyle::Button(std::move(name), std::move(text), colorIndex, size);
    node->AddComponent<UIButton>();
    return node;
}

UIButton& UIButton::CreateIcon(Node& parent, std::string name, std::string_view picture, platform::Vec2 size) {
    platform::ui::UiBuilder button = platform::ui::UiBuilder(parent).Child(std::move(name));
    button.Size(size.x, size.y).Image(picture).PreserveAspect().Button();
    return button.Node().AddComponent<UIButton>();
}

void UIButton::Awake() { Label(); }

// Only a label that was found is cached; without one, the next call searches again.
platform::ui::Label* UIButton::Label() const {
    if (!label_)
        if (const Node* child = GetNode().Find("Label")) label_ = child->GetComponent<platform::ui::Label>();
    return label_.Get();
}

platform::ui::Button* UIButton::GetButton() const { return GetComponent<platform::ui::Button>(); }

bool UIButton::IsInteractable() const {
    const platform::ui::Button* button = GetButton();
    return button != nullptr && button->Interactable();
}

void UIButton::StopScale() { scale_.Kill(); }

void UIButton::AddListener(std::function<void()> action) {
    platform::ui::Button* button = GetButton();
    if (button == nullptr) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([this, action = std::move(action)] {
        // The bounce starts before the action, so an action that calls Hide or Reset stops it. In
        // the other order the bounce would replace the hide and bring the button back to full
        // size.
        if (clickAnimation) {
            StopScale();
            GetNode().Rect().localScale = {0.6f, 0.6f, 0.6f};
            scale_ = NodeTweens::DOScale(GetNode(), 1.0f, 0.2f).SetEase(Ease::OutQuad).SetUpdate(true);
        }
        if (action) action();
    });
}

void UIButton::SetLabel(std::string text, const core::LanguageData* forcedLanguage) {
    if (auto* label = Label()) Util::SetText(*label, std::move(text), forcedLanguage);
}

void UIButton::SetLabelAlpha(float alpha) {
    if (auto* label = Label()) label->color.a = alpha;
}

void UIButton::SetLabelColor(int colorIndex) {
    if (auto* label = Label()) label->color = UIStyle::ButtonColor(colorIndex);
}

void UIButton::SetColor(int colorIndex) {
    if (auto* image = GetComponent<platform::ui::Image>()) image->color = UIStyle::ButtonColor(colorIndex);
}

void UIButton::SetInteractable(bool on) {
    if (platform::ui::Button* button = GetButton()) button->SetInteractable(on);
}

// Leaves the node active and the Button's own interactable flag unchanged; without a CanvasGroup
// it has no effect.
void UIButton::SetActive(bool on) {
    if (auto* group = GetComponent<platform::ui::CanvasGroup>()) {
        group->interactable = on;
        group->alpha = on ? 1.0f : 0.2f;
    }
}

// Grows from the current scale and does not itself block clicks meanwhile; that relies on an
// earlier Hide or Reset.
void UIButton::Show(std::function<void()> action, float duration) {
    StopScale();
    scale_ = NodeTweens::DOScale(GetNode(), 1.0f, duration)
                 .SetEase(Ease::OutBack)
                 .SetUpdate(true)
                 .OnComplete([this, action = std::move(action)] {
                     // Enabled before the action, so that the action can still turn clicks off
                     // again.
                     SetInteractable(true);
                     if (action) action();
                 });
}

void UIButton::Hide(std::function<void()> action, float duration) {
    StopScale();
    // Clicks go off before the shrink starts, because a click's bounce would take over scale_ and
    // the hide would never finish.
    SetInteractable(false);
    if (duration <= 0) {
        Reset();
        return;
    }
    scale_ = NodeTweens::DOScale(GetNode(), 0.0f, duration)
                 .SetEase(Ease::InBack)
                 .SetUpdate(true)
                 .OnComplete(std::move(action));
}

void UIButton::Reset() {
    // A motion left running would overwrite the zero scale on its next step.
    StopScale();
    SetInteractable(false);
    GetNode().Rect().localScale = {0, 0, 0};
}

}  // namespace core
