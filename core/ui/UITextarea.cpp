/*
 * Shows a text in one of two labels inside a scroll view, and opens and closes the box around it.
 * SetSystemText and SetRichText fill their label and pass both to UseContent, which empties and
 * hides the other one and makes the filled one the scroll content. Reset closes the box and Show
 * opens it; they share one sequence, so each kills it before doing anything else.
 */
#include "core/ui/UITextarea.h"

#include "core/text/UtilText.h"
#include "core/ui/UIStyle.h"
#include "platform/base/Utf8.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiBuilder.h"

namespace core {

using platform::scene::Node;
using platform::tween::Ease;
using platform::ui::Anchor;
using platform::ui::TextAnchor;
using platform::ui::UiBuilder;

namespace {
constexpr float TextInset = 24.0f;
}

std::unique_ptr<Node> UITextarea::Create(std::string name, float width, float fontSize) {
    auto node = std::make_unique<Node>(std::move(name));
    UiBuilder area(*node);
    area.Size(width, 20).Image(UIStyle::PanelSprite, platform::Color::FromRgba255(246, 250, 252));
    UITextarea& component = node->AddComponent<UITextarea>();
    UiBuilder view =
        area.Child("Scroll").Anchor(Anchor::Stretch).Inset(8, 12, 8, 12).Image(platform::Color(1, 1, 1, 0)).Mask();
    auto& scroll = view.Node().AddComponent<platform::ui::ScrollView>();
    scroll.horizontal = false;
    component.scrollView = &scroll;
    for (const char* part : {"Rich", "System"}) {
        // With the width stretched, -48 leaves 24 clear at each side. The pivot on the top edge
        // makes the height that UseContent sets extend downwards.
        UiBuilder label = view.Child(part).Anchor(Anchor::StretchTop).Pivot(0.5f, 1.0f).Size(-2 * TextInset, 0);
        UIStyle::Text(label, "", fontSize, UIStyle::Ink(), TextAnchor::UpperLeft).NoRaycast();
        (std::string_view(part) == "Rich" ? component.richTextLabel : component.systemLabel) =
            &label.Made<platform::ui::Label>();
        // Both labels start inactive; UseContent turns on the one that gets a text.
        label.Active(false);
    }
    return node;
}

size_t UITextarea::Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const platform::Utf8::Step step = platform::Utf8::Next(text, i);
        // The index moves in bytes while the count is in units: "a" followed by U+1F600 is 1 + 4
        // bytes and gives 1 + 2 = 3.
        units += step.codePoint > 0xFFFF ? 2 : 1;
        i += step.length;
    }
    return units;
}

void UITextarea::UseContent(platform::ui::Label* shown, platform::ui::Label* hidden) {
    if (hidden != nullptr) {
        hidden->SetText({});
        hidden->GetNode().SetActive(false);
    }
    // Without a label to show, the other one has still been cleared and the scroll view keeps its
    // former content.
    if (shown == nullptr) return;
    shown->GetNode().SetActive(true);
    // The content is as tall as its text, so the view scrolls through all of it.
    shown->GetNode().Rect().sizeDelta.y = shown->PreferredHeight();
    if (scrollView) scrollView->SetContent(&shown->GetNode());
}

void UITextarea::SetSystemText(std::string text, const core::LanguageData* language) {
    // Exactly 16000 units still fit the system label; 16001 go to the rich one. The line breaks
    // added below are not counted.
    if (Utf16Length(text) > SystemTextLimit) {
        SetRichText(std::move(text));
        return;
    }
    if (systemLabel) {
        // Font and text must both be in place before UseContent measures the label's preferred
        // height.
        systemLabel->SetFont(Util::SystemFont(language != nullptr ? *language : Util::defaultLanguageData));
        systemLabel->SetText("\n" + text + "\n\n");
    }
    UseContent(systemLabel.Get(), richTextLabel.Get());
}

void UITextarea::SetRichText(std::string text, const core::LanguageData* forceLanguageData) {
    if (richTextLabel) Util::SetText(*richTextLabel.Get(), "\n" + text + "\n\n", forceLanguageData);
    UseContent(richTextLabel.Get(), systemLabel.Get());
}

void UITextarea::Reset() {
    sequence.Kill();
    // The same closed height that Create gives the box.
    GetNode().Rect().sizeDelta.y = 20.0f;
    if (scrollView) {
        scrollView->SetVerticalNormalizedPosition(1.0f);
        scrollView->GetNode().SetActive(false);
    }
}

void UITextarea::Show(std::function<void()> action, float duration) {
    sequence.Kill();
    sequence = platform::tween::Tweens::CreateSequence();
    // The target height is read now, so `height` must be set before the call. By default the
    // scroll view appears after 0.2 + 0.1 = 0.3 s, once the box has its full size, and the action
    // follows.
    sequence
        .Append(platform::tween::NodeTweens::DOHeight(GetNode(), static_cast<float>(height), duration)
                    .SetEase(Ease::InQuad))
        .AppendInterval(0.1f)
        .AppendCallback([this] {
            if (scrollView) scrollView->GetNode().SetActive(true);
        });
    sequence.OnComplete(std::move(action));
}

void UITextarea::SetAnchoredPosition(platform::Vec2 position) { GetNode().Rect().anchoredPosition = position; }

}  // namespace core
