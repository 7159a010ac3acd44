/*
 * Edits one line of UTF-8 text by decoding it to code points, changing that array at the caret and
 * encoding it back. Text set by code goes through Assign, user input through OnTextInput and
 * OnEditKey; these store the new text, refresh the display and only then call Changed, so
 * listeners find a settled field. OnSelect and OnDeselect switch focused_, without which typing
 * and editing keys are ignored.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/scene/Node.h"
#include "platform/scene/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {

// Listeners that keep rewriting the text would recurse without end; past this depth a rewrite
// is kept but not reported again.
constexpr int MaxNotifyDepth = 8;

}  // namespace

void InputField::Awake() {
    Selectable::Awake();
    UpdateDisplay();
}

// A node reference added to the class needs its own line here too, or a cloned field would keep
// the original's reference.
void InputField::RemapReferences(const scene::CloneMap& map) {
    Selectable::RemapReferences(map);
    textComponent.Remap(map);
    placeholder.Remap(map);
    caret.Remap(map);
}

// Decodes the whole text on each call, so the cost grows with the text.
int InputField::Length() const { return static_cast<int>(Utf8::Decode(text_).size()); }

void InputField::SetText(const std::string& text) { Assign(text, true); }

void InputField::SetTextWithoutNotify(const std::string& text) { Assign(text, false); }

// The limit is applied before the comparison: with a limit of 4 and "1234" in the field, setting
// "12345" changes nothing and reports nothing. onValidateInput is not asked here.
void InputField::Assign(std::string text, bool notify) {
    std::u32string chars = Utf8::Decode(text);
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit) chars.resize(characterLimit);
    text = Utf8::Encode(chars);
    if (text == text_) return;
    text_ = std::move(text);
    caretPosition_ = std::min(caretPosition_, static_cast<int>(chars.size()));
    UpdateDisplay();
    if (notify) Changed();
}

// A listener that calls SetText comes back here before the outer Invoke has returned, and
// notifyDepth_ counts these levels. Eight nested reports go out; a ninth is logged and dropped,
// though text_ already holds the new text.
void InputField::Changed() {
    if (notifyDepth_ >= MaxNotifyDepth) {
        Log::Warning("InputField: value-changed listeners keep rewriting the text; change not reported again");
        return;
    }
    ++notifyDepth_;
    onValueChanged.Invoke(text_);
    --notifyDepth_;
}

void InputField::SetCaretPosition(int position) {
    caretPosition_ = std::clamp(position, 0, Length());
    blink_ = 0.0f;
    UpdateDisplay();
}

void InputField::ActivateInputField() {
    if (EventSystem* events = EventSystem::Current()) {
        events->SetSelected(this);
    } else {
        OnSelect();
    }
}

// The second branch ends a focus that was given without the event system's selection, as
// ActivateInputField does when there is no current one.
void InputField::DeactivateInputField() {
    EventSystem* events = EventSystem::Current();
    if (events != nullptr && events->Selected() == this) {
        events->SetSelected(nullptr);
    } else if (focused_) {
        OnDeselect();
    }
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnSelect() {
    focused_ = true;
    caretPosition_ = Length();
    blink_ = 0.0f;
    UpdateDisplay();
}

// The test and the early clearing of focused_ give one onEndEdit per focus, even if a listener
// leads back here.
void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    UpdateDisplay();
    onEndEdit.Invoke(text_);
}

// Works on a decoded copy and reports once per call, however many characters came in. With a limit
// of 4, "123" and the caret at the end, typing "45" gives "1234" and drops the 5.
void InputField::OnTextInput(std::string_view typed) {
    if (!focused_ || !IsInteractable()) return;
    std::u32string chars = Utf8::Decode(text_);
    bool changed = false;
    for (char32_t c : Utf8::Decode(typed)) {
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        if (onValidateInput) {
            c = onValidateInput(Utf8::Encode(chars), caretPosition_, c);
            if (c == 0) continue;
        }
        // The validator is outside code and may have moved the caret, so it is brought back into
        // range before it serves as an insert position.
        caretPosition_ = std::clamp(caretPosition_, 0, static_cast<int>(chars.size()));
        chars.insert(chars.begin() + caretPosition_, c);
        ++caretPosition_;
        changed = true;
    }
    if (!changed) return;
    text_ = Utf8::Encode(chars);
    blink_ = 0.0f;
    UpdateDisplay();
    Changed();
}

// Caret keys work whenever the field is focused; the two erasing keys also need it to be
// interactable.
void InputField::OnEditKey(EditKey key) {
    if (!focused_) return;
    std::u32string chars = Utf8::Decode(text_);
    const int length = static_cast<int>(chars.size());
    caretPosition_ = std::clamp(caretPosition_, 0, length);
    bool changed = false;
    switch (key) {
        case EditKey::Backspace:
            if (caretPosition_ > 0 && IsInteractable()) {
                chars.erase(chars.begin() + caretPosition_ - 1);
                --caretPosition_;
                changed = true;
            }
            break;
        case EditKey::Delete:
            if (caretPosition_ < length && IsInteractable()) {
                chars.erase(chars.begin() + caretPosition_);
                changed = true;
            }
            break;
        case EditKey::Left: caretPosition_ = std::max(0, caretPosition_ - 1); break;
        case EditKey::Right: caretPosition_ = std::min(length, caretPosition_ + 1); break;
        case EditKey::Home: caretPosition_ = 0; break;
        case EditKey::End: caretPosition_ = length; break;
        // Returns at once because the text is unchanged and the caret's blink need not restart on
        // a field that is losing focus.
        case EditKey::Submit: DeactivateInputField(); return;
    }
    blink_ = 0.0f;
    if (changed) text_ = Utf8::Encode(chars);
    UpdateDisplay();
    if (changed) Changed();
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) return;
    blink_ += scene::Time::unscaledDeltaTime;
    if (scene::Node* mark = caret.Get()) {
        // Half a second on, half off; typing restarts it on.
        mark->SetActive(std::fmod(blink_, 1.0f) < 0.5f);
    }
}

// The label, placeholder and caret may each be unset. The caret comes last because its part
// returns early when there is no mark or no focus.
void InputField::UpdateDisplay() {
    if (Label* label = textComponent.Get()) label->SetText(text_);
    if (scene::Node* hint = placeholder.Get()) hint->SetActive(text_.empty());
    scene::Node* mark = caret.Get();
    if (mark == nullptr) return;
    mark->SetActive(focused_);
    if (!focused_) return;
    // The caret stands after the text's share of its characters: exact for the fixed-width digits
    // the app's fields take, close for the rest.
    const Label* label = textComponent.Get();
    const int length = Length();
    float x = 0.0f;
    if (label != nullptr) {
        const Rect area = label->GetNode().Rect().LocalRect();
        // Limited to the label's width, so the caret stays inside the label when the text is
        // wider.
        const float width = std::min(label->PreferredWidth(), area.width);
        // With area.x -100, width 80 and the caret after 2 of 4 characters, x is -100 + 80 * 2 / 4
        // = -60. Empty text skips the division and puts the caret at the left edge.
        x = area.x + (length > 0 ? width * float(caretPosition_) / float(length) : 0.0f);
    }
    mark->Rect().anchorMin = mark->Rect().anchorMax = {0.5f, 0.5f};
    mark->Rect().anchoredPosition = {x, 0.0f};
}

}  // namespace platform::ui
