#pragma once

#include <optional>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {

// The press state every control shares (buttons, toggles, sliders, text fields), with a colour
// tint of its target graphic by state.
//
//   state      event                         next
//   Normal     down (interactable)           Pressed
//   Pressed    exit                          PressedOutside
//   PressedOutside enter                     Pressed
//   Pressed*   up                            Normal
//   any        not interactable              Disabled (the press is dropped)
//   Disabled   interactable again            Normal
//
// A control is interactable when its own flag is on and no canvas group above it says otherwise.
// The tint multiplies the graphic's colour as the app last set it, so code that colours the
// graphic (a palette colour) keeps working while the tint changes.
class Selectable : public scene::Component, public PointerHandler {
public:
    enum class State { Normal, Pressed, PressedOutside, Disabled };

    scene::NodeRef<Graphic> targetGraphic;
    Color normalTint = Color::White();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own flag, canvas groups above, and an active, enabled component.
    bool IsInteractable() const;
    State CurrentState() const { return state_; }
    bool IsPressed() const { return state_ == State::Pressed; }
    // Pressed, whether or not the pointer is still over the control.
    bool IsHeld() const { return pressed_; }

    uint32_t HandledPointerEvents() const override {
        return PointerEvent::Down | PointerEvent::Up | PointerEvent::Enter | PointerEvent::Exit;
    }
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void RemapReferences(const scene::CloneMap& map) override { targetGraphic.Remap(map); }

protected:
    Selectable() = default;
    Selectable(const Selectable& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Re-evaluates the state and the tint (after any change of the flags).
    void RefreshState();

private:
    void ApplyTint();

    bool interactable_ = true;
    bool pressed_ = false;
    bool inside_ = false;
    State state_ = State::Normal;
    std::optional<Color> appliedColor_;
    Color baseColor_ = Color::White();
};

}  // namespace platform::ui
