/*
 * Keeps a control's press state and tints its graphic to match. Pointer events only set the
 * pressed_ and inside_ flags; RefreshState derives the state from them and from IsInteractable,
 * then ApplyTint writes the colour. Update repeats this each frame, so a change in a canvas group
 * above or in the app's colour is picked up without a notification.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

// Press flags and state are left at their defaults, so a copy of a held control starts unpressed.
Selectable::Selectable(const Selectable& other)
    : scene::Component(other),
      PointerHandler(other),
      targetGraphic(other.targetGraphic),
      normalTint(other.normalTint),
      pressedTint(other.pressedTint),
      disabledTint(other.disabledTint),
      interactable_(other.interactable_),
      // The copied graphic carries the original's tint; the copy must know it is not the app's
      // colour, or a copy of a disabled template would stay greyed forever.
      appliedColor_(other.appliedColor_),
      baseColor_(other.baseColor_) {}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshState();
}

void Selectable::OnEnable() { RefreshState(); }

void Selectable::OnDisable() {
    pressed_ = false;
    inside_ = false;
    RefreshState();
}

void Selectable::Update() { RefreshState(); }

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    if (!interactable_ || IsDestroyed()) return false;
    if (!IsActiveAndEnabled()) return false;
    return CanvasGroup::AllowsInteraction(GetNode());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    // A press counts as inside even if no enter event came first; otherwise it would show as
    // PressedOutside.
    inside_ = true;
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    RefreshState();
}

void Selectable::RefreshState() {
    State next;
    if (!IsInteractable()) {
        // Forgetting the press here means a control that becomes interactable again returns to
        // Normal, even if the pointer is still down.
        pressed_ = false;
        next = State::Disabled;
    } else if (pressed_) {
        next = inside_ ? State::Pressed : State::PressedOutside;
    } else {
        next = State::Normal;
    }
    const bool changed = next != state_;
    state_ = next;
    // Once a tint has been written, it is reapplied even without a state change, to catch a new
    // colour from the app.
    if (changed || appliedColor_.has_value()) ApplyTint();
}

// A base red of 0.5 with a tint of 0.78 is written as 0.39. The next call finds 0.39, its own
// colour, and keeps 0.5 as the base, so tints don't pile up.
void Selectable::ApplyTint() {
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) return;
    // A colour we did not write is the app's: it becomes the base the tint multiplies.
    if (!appliedColor_ || graphic->color != *appliedColor_) baseColor_ = graphic->color;
    const Color tint = state_ == State::Disabled ? disabledTint : (state_ == State::Pressed ? pressedTint : normalTint);
    // A graphic that has never needed a tint is left untouched.
    if (tint == Color::White() && !appliedColor_) return;
    graphic->color = baseColor_ * tint;
    appliedColor_ = graphic->color;
}

}  // namespace platform::ui
