#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace core {
class UIButton;
}

namespace platform::ui {
class Label;
}

namespace shell {

// The welcome screen after start-up: the app's picture, two lines of greeting and the start
// button, which leads to the title.
class Launch : public platform::scene::Component {
public:
    static Launch& Create(platform::scene::Node& parent);

    void Init();
    void ResetLocalize();
    // The greeting fades in, then the button grows in, then `action`.
    void Show(std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    core::UIButton* okButton() const { return okButton_.Get(); }

private:
    platform::scene::NodeRef<platform::ui::Label> mainLabel_;
    platform::scene::NodeRef<platform::ui::Label> subLabel_;
    platform::scene::NodeRef<core::UIButton> okButton_;
};

}  // namespace shell
