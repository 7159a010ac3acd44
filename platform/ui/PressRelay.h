#pragma once

#include <cstdint>
#include <functional>

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace platform::ui {

// Press, lift, leave and click of a control as plain callbacks, for controls whose press itself
// does something (a button that sinks while held, a hold that fills a gauge). Clicks come only
// from a press that lifted over the control. A lift comes as up, click, exit, so a click still
// finds the control pressed.
//
// By default every event respects the input lock: nothing is raised while the relay is inactive
// or a CanvasGroup above it is not interactable. A relay whose events must always be heard (a
// hold that a lock taken meanwhile must not leave pressed) sets respectsInputLock to false.
class PressRelay : public scene::Component, public PointerHandler {
public:
    std::function<void()> onDown, onUp, onExit, onClick;
    bool respectsInputLock = true;

    uint32_t HandledPointerEvents() const override;
    void OnPointerDown(PointerEventData&) override { Raise(onDown); }
    void OnPointerUp(PointerEventData&) override { Raise(onUp); }
    void OnPointerExit(PointerEventData&) override { Raise(onExit); }
    void OnPointerClick(PointerEventData&) override { Raise(onClick); }

private:
    void Raise(const std::function<void()>& call) const;
};

}  // namespace platform::ui
