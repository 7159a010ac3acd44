/*
 * Keeps a list of toggles it does not own and turns the others off when one goes on.
 * Toggle::SetGroup adds and removes members, so the list and each member's group_ mirror each
 * other.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform::ui {

ToggleGroup::~ToggleGroup() {
    // Toggles that outlive the group must not call Unregister on it from their own destructors.
    for (Toggle* toggle : toggles_) toggle->group_ = nullptr;
}

void ToggleGroup::Register(Toggle& toggle) {
    // A toggle already listed is not added twice.
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), &toggle), toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* toggle : toggles_)
        if (toggle->IsOn()) return toggle;
    return nullptr;
}

void ToggleGroup::NotifyOn(Toggle& on) {
    // Copied: a listener may move toggles between groups.
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* toggle : members) {
        // The group_ test skips members that an earlier listener moved elsewhere. Set(false) does
        // not call back into the group, so this does not recurse.
        if (toggle != &on && toggle->group_ == this) toggle->Set(false, true);
    }
}

void ToggleGroup::SetAllTogglesOff() {
    const std::vector<Toggle*> members = toggles_;
    for (Toggle* toggle : members) {
        if (toggle->group_ == this) toggle->Set(false, true);
    }
}

}  // namespace platform::ui
