#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Signal.h"

namespace core {

// The press motion of a toggle: turning on pops it from 0.8 of its size back to full in 0.2 s
// (real time); turning off puts it back at full size at once.
class UIToggleAnimation : public platform::scene::Component {
public:
    platform::Vec3 defaultScale{1, 1, 1};

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChanged(bool on);

    platform::ui::Signal<bool>::ListenerId listener_ = 0;
    platform::tween::TweenHandle scale_;
};

}  // namespace core
