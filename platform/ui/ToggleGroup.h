#pragma once

#include <memory>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"

namespace platform::ui {

class Toggle;

// Makes its toggles exclusive: at most one is on, and with allowSwitchOff false a click on the
// one that is on leaves it on.
class ToggleGroup : public scene::Copyable<ToggleGroup> {
public:
    bool allowSwitchOff = false;

    ~ToggleGroup() override;

    const std::vector<Toggle*>& Toggles() const { return toggles_; }
    bool AnyTogglesOn() const;
    Toggle* FirstActiveToggle() const;
    // Turns every toggle off (firing their changes), allowed or not.
    void SetAllTogglesOff();

    ToggleGroup() = default;
    // A copy starts with no members; copied toggles join it as they are remapped.
    ToggleGroup(const ToggleGroup& other) : Copyable(other), allowSwitchOff(other.allowSwitchOff) {}

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // A member turned on: the others go off.
    void NotifyOn(Toggle& toggle);

    std::vector<Toggle*> toggles_;
};

}  // namespace platform::ui
