#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/KeyboardHandler.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

class Label;

// A one-line text field. A tap focuses it (the event system's selection) and typed text goes in
// at the caret, one character at a time through onValidateInput (return 0 to refuse it) and the
// character limit. onValueChanged fires after each change, and its listeners may rewrite the text
// (SetText) and move the caret; onEndEdit fires when the field loses focus or Enter is pressed.
// The placeholder shows while the text is empty. Caret and text positions count characters
// (code points), not bytes.
class InputField : public scene::Copyable<InputField, Selectable>, public KeyboardHandler {
public:
    // (text so far, caret position, typed character) -> the character to insert, or 0.
    std::function<char32_t(const std::string& text, int caret, char32_t added)> onValidateInput;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    scene::NodeRef<Label> textComponent;
    scene::NodeRef<scene::Node> placeholder;
    // A thin mark, a child of the text label's node; it blinks at the caret while focused.
    scene::NodeRef<scene::Node> caret;
    // 0 = no limit.
    int characterLimit = 0;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    int CaretPosition() const { return caretPosition_; }
    void SetCaretPosition(int position);
    int Length() const;
    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    uint32_t HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | PointerEvent::Click; }
    void OnPointerClick(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view text) override;
    void OnEditKey(EditKey key) override;

    void RemapReferences(const scene::CloneMap& map) override;

protected:
    void Awake() override;
    // Scenes usually wire the label, placeholder and caret after adding the field.
    void Start() override { UpdateDisplay(); }
    void Update() override;

private:
    void Assign(std::string text, bool notify);
    void Changed();
    void UpdateDisplay();

    std::string text_;
    int caretPosition_ = 0;
    bool focused_ = false;
    int notifyDepth_ = 0;
    float blink_ = 0.0f;
};

}  // namespace platform::ui
