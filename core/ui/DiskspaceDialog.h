#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace platform::ui {
class Label;
}

namespace core {

class UIButton;

// The dialog of a start with too little free storage. It comes before any data or language is
// loaded, so it reads its texts in the system language; its only button quits.
class DiskspaceDialog : public platform::scene::Component {
public:
    static DiskspaceDialog& Create(platform::scene::Node& parent);

    void Show(std::function<void()> action);

    platform::ui::Label* messageLabel() const { return messageLabel_.Get(); }
    UIButton* okButton() const { return okButton_.Get(); }

private:
    platform::scene::NodeRef<platform::scene::Node> dialog_;
    platform::scene::NodeRef<platform::ui::Label> messageLabel_;
    platform::scene::NodeRef<UIButton> okButton_;
};

}  // namespace core
