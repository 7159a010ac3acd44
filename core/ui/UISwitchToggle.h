#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace platform::ui {
class Label;
class Toggle;
}  // namespace platform::ui

namespace core {

// An on/off switch on a toggle: the knob slides to +30 (on) or -30 (off) while the ON/OFF label
// fades out, swaps its text and side, and fades back. It plays its own check sounds while its
// node is active. Screens call ResetLocalize when the language changes.
class UISwitchToggle : public platform::scene::Component {
public:
    platform::scene::NodeRef<platform::ui::Label> label;
    platform::scene::NodeRef<platform::scene::Node> handle;

    bool isOn() const;
    // Raises the toggle's change (knob, label, sound) only when the state differs.
    void setIsOn(bool on);
    void AddListener(std::function<void(bool)> call);
    void ResetLocalize();
    void UpdateHandle(bool on, float duration = 0.2f);

protected:
    // Wires the switch once its parts are set: the scene adds this component last.
    void Start() override;

private:
    platform::ui::Toggle* GetToggle() const;
    bool wired_ = false;
};

}  // namespace core
