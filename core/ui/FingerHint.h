#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Label;
}

namespace core {

// A pointing-finger hint bubble with a label: it pops up, then the finger taps three times.
class FingerHint : public platform::scene::Component {
public:
    platform::scene::NodeRef<platform::ui::Label> label;
    platform::scene::NodeRef<platform::scene::Node> icon;

    void Init() { Hide({}, true); }
    void Reset() { Hide({}, true); }
    void SetLabel(std::string text);
    void Show(float duration = 0.3f);
    void Hide(std::function<void()> action = {}, bool soon = false);

private:
    platform::tween::TweenHandle scale_;
};

}  // namespace core
