/*
 * Takes all four events whether or not a callback is set, and checks for an empty callback and the
 * input lock only when raising one.
 */
#include "platform/ui/PressRelay.h"

#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

uint32_t PressRelay::HandledPointerEvents() const {
    return PointerEvent::Down | PointerEvent::Up | PointerEvent::Exit | PointerEvent::Click;
}

void PressRelay::Raise(const std::function<void()>& call) const {
    if (!call) return;
    if (respectsInputLock && !(IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode()))) return;
    call();
}

}  // namespace platform::ui
