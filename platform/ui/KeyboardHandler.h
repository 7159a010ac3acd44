#pragma once

#include <string_view>

namespace platform::ui {

// Editing keys a focused text field understands.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

// Implemented by components that take keyboard focus (text fields). The event system gives the
// focus on a press and takes it back when the pointer goes down anywhere else.
class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // UTF-8 text typed by the user (one or more characters).
    virtual void OnTextInput(std::string_view text) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

}  // namespace platform::ui
