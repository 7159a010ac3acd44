/*
 * Keeps an on/off state in step with its graphic and its group. State changes go through Set,
 * which stores the state, updates the graphic, turns the group's others off and then reports.
 * SetGroup keeps this toggle's group pointer and the group's member list in agreement, while a
 * copy joins its group late, in RemapReferences.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/Node.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

// Leaves the group's list, which would otherwise keep a pointer to a destroyed toggle.
Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::OnCopied(const scene::Component& original) {
    // Membership is re-joined after remapping (the copy of a group, or the same group).
    group_ = nullptr;
    // Kept apart from group_ because the copy is not in any member list yet.
    cloneGroup_ = static_cast<const Toggle&>(original).group_;
}

void Toggle::RemapReferences(const scene::CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic.Remap(map);
    if (cloneGroup_ != nullptr) {
        ToggleGroup* group = map.Map<ToggleGroup>(cloneGroup_);
        cloneGroup_ = nullptr;
        SetGroup(group);
    }
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // Setting the same state again reports nothing and leaves the group alone.
    if (isOn_ == on) return;
    isOn_ = on;
    ShowGraphic();
    // The group's others go off before this one reports, so listeners see a consistent group.
    if (on && group_ != nullptr) {
        if (notify) {
            group_->NotifyOn(*this);
        } else {
            // No listener runs on this silent path, so the live list can be walked without a copy.
            for (Toggle* other : group_->Toggles())
                if (other != this) other->Set(false, false);
        }
    }
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_ != nullptr) group_->Unregister(*this);
    group_ = group;
    if (group_ != nullptr) {
        group_->Register(*this);
        if (isOn_) group_->NotifyOn(*this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    // Holds back clicks only; SetIsOn(false) from code still turns the last one off.
    if (isOn_ && group_ != nullptr && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (scene::Node* node = graphic.Get()) node->SetActive(isOn_);
}

}  // namespace platform::ui
