#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class Label;
}

namespace core {

// The heading bar of a screen: it opens by widening to the canvas width less 30, its label
// fading in near the end, with side icons (when it has them) turning once as it opens. Closed it
// is 0 wide, or 50 with icons.
class UIHeading : public platform::scene::Component {
public:
    platform::scene::NodeRef<platform::scene::Node> iconL;
    platform::scene::NodeRef<platform::scene::Node> iconR;
    platform::scene::NodeRef<platform::ui::Label> label;

    // The style kit's heading bar with this component on it (no icons).
    static std::unique_ptr<platform::scene::Node> Create(std::string name, std::string text);

    void SetLabel(std::string text);
    void Show(std::function<void()> action = {}, float duration = 0.3f);
    void Reset(std::function<void()> action = {}, float duration = 0.0f);

protected:
    void Awake() override;

private:
    bool HasIcons() const { return iconL && iconR; }

    platform::tween::TweenHandle width_;
    platform::tween::TweenHandle labelFade_;
};

}  // namespace core
