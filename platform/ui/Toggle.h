#pragma once

#include <memory>

#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

class ToggleGroup;

// An on/off control. onValueChanged fires exactly when isOn really changes, whether by a click
// or by SetIsOn; SetIsOnWithoutNotify changes it silently. `graphic` (the check mark) is shown
// only while on. In a group, turning one toggle on turns the others off (each firing its own
// change), and a click cannot turn off the last one unless the group allows it.
class Toggle : public scene::Copyable<Toggle, Selectable> {
public:
    Signal<bool> onValueChanged;
    scene::NodeRef<scene::Node> graphic;

    ~Toggle() override;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* Group() const { return group_; }
    // Joins a group (nullptr leaves it). Joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    uint32_t HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | PointerEvent::Click; }
    void OnPointerClick(PointerEventData& data) override;

    void RemapReferences(const scene::CloneMap& map) override;

protected:
    void Awake() override;
    // Scenes usually wire `graphic` after adding the toggle: it is brought in line here too.
    void Start() override { ShowGraphic(); }
    void OnDestroy() override;
    void OnCopied(const scene::Component& original) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
    // The original's group while a copy waits for RemapReferences.
    ToggleGroup* cloneGroup_ = nullptr;
};

}  // namespace platform::ui
