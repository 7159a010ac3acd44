#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui

// A panel of controls with a label tab; it opens by scaling up from nothing. Disabled, its
// controls fade to 0.1 and the tab pales.
class UITray : public platform::scene::Component {
public:
    platform::scene::NodeRef<platform::ui::Image> labelBox;
    platform::scene::NodeRef<platform::ui::Label> label;
    platform::scene::NodeRef<platform::ui::CanvasGroup> content;

    void SetLabel(std::string text);
    void SetLabelActive(bool on);
    void SetActive(bool on);
    void Show(std::function<void()> action = {}, float duration = 0.3f);
    void Reset();

private:
    platform::tween::TweenHandle scale_;
};
