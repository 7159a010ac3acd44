#pragma once

#include <memory>

#include "platform/scene/Copyable.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

// A clickable control: a click (press and lift over it without a drag taking over) raises
// onClick while the button is interactable.
class Button : public scene::Copyable<Button, Selectable> {
public:
    Signal<> onClick;

    uint32_t HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | PointerEvent::Click; }
    void OnPointerClick(PointerEventData& data) override;

    // What a click does, for code that presses the button itself.
    void Press();
};

}  // namespace platform::ui
