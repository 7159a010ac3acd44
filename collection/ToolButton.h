#pragma once

namespace collection {

// One of the focused sticker's tool buttons (mirror, scale, turn). The scene delivers a press
// as down, up, click, exit: the click acts only while the button is still down, so a pointer
// that left the button first (exit before click) does nothing.
class ToolButton {
public:
    enum class PointerState { UP = 0, DOWN = 1 };
    static constexpr float RestY = 15;
    static constexpr float PressedY = 0;

    // Pressed: the button sinks to its pressed height.
    float OnPointerDown() {
        state_ = PointerState::DOWN;
        return PressedY;
    }
    // Left or lifted: the button rises back.
    float OnPointerExit() {
        state_ = PointerState::UP;
        return RestY;
    }
    // True when the tool acts.
    bool OnPointerClick() {
        if (state_ != PointerState::DOWN) return false;
        state_ = PointerState::UP;
        return true;
    }
    // The app came back from a pause: any press in flight is dropped.
    float OnResume() { return OnPointerExit(); }
    PointerState state() const { return state_; }

private:
    PointerState state_ = PointerState::UP;
};

}  // namespace collection
