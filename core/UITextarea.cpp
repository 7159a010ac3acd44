/*
 * Shows a text in one of two labels, plain or rich, that take turns as the scroll view's content.
 * Setting a text selects the label; Reset closes the area and Show opens it by growing its height.
 */
#include "core/UITextarea.h"

#include "core/UtilText.h"
#include "platform/base/Utf8.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using platform::tween::Ease;

// Code points above U+FFFF count twice, as surrogate pairs do: "a" and an emoji make 3.
size_t UITextarea::Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const platform::Utf8::Step step = platform::Utf8::Next(text, i);
        units += step.codePoint > 0xFFFF ? 2 : 1;
        i += step.length;
    }
    return units;
}

void UITextarea::UseContent(platform::ui::Label* shown, platform::ui::Label* hidden) {
    // The unused label is emptied and switched off, so the two texts never overlap; either label
    // may be null.
    if (hidden != nullptr) {
        hidden->SetText({});
        hidden->GetNode().SetActive(false);
    }
    if (shown == nullptr) return;
    shown->GetNode().SetActive(true);
    if (scrollView) scrollView->SetContent(&shown->GetNode());
}

void UITextarea::SetSystemText(std::string text) {
    // A text of exactly the limit still uses the system label.
    if (Utf16Length(text) > SystemTextLimit) {
        SetRichText(std::move(text));
        return;
    }
    if (systemLabel) systemLabel->SetText("\n" + text + "\n\n");
    UseContent(systemLabel.Get(), richTextLabel.Get());
}

void UITextarea::SetRichText(std::string text, const core::LanguageData* forceLanguageData) {
    if (richTextLabel) Util::SetText(*richTextLabel.Get(), "\n" + text + "\n\n", forceLanguageData);
    UseContent(richTextLabel.Get(), systemLabel.Get());
}

void UITextarea::Reset() {
    // A running Show would otherwise go on growing the area and switch the scroll view on again.
    sequence.Kill();
    GetNode().Rect().sizeDelta.y = 20.0f;
    if (scrollView) {
        scrollView->SetVerticalNormalizedPosition(1.0f);
        scrollView->GetNode().SetActive(false);
    }
}

void UITextarea::Show(std::function<void()> action, float duration) {
    // Stops an earlier opening, so that two sequences do not drive the height together.
    sequence.Kill();
    sequence = platform::tween::Tweens::CreateSequence();
    // The text appears 0.1 s after the growth ends, and `action` runs after that.
    sequence.Append(platform::tween::NodeTweens::DOHeight(GetNode(), static_cast<float>(height), duration)
                        .SetEase(Ease::InQuad))
        .AppendInterval(0.1f)
        .AppendCallback([this] {
            if (scrollView) scrollView->GetNode().SetActive(true);
        });
    sequence.OnComplete(std::move(action));
}

void UITextarea::SetAnchoredPosition(platform::Vec2 position) { GetNode().Rect().anchoredPosition = position; }
