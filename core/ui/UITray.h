#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/TweenHandle.h"

namespace platform::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace platform::ui

namespace core {

// A panel of controls with a label tab; it opens by scaling up from nothing. Disabled, its
// controls fade to 0.1 and the tab pales.
class UITray : public platform::scene::Component {
public:
    static constexpr float LabelBoxHeight = 44.0f;

    // The style kit's tray: a white panel of `size` with the tab ("LabelBox", the normal colour,
    // white text) standing on its top-left edge, and the controls' group ("Content", filling the
    // panel). Controls go under Content.
    static std::unique_ptr<platform::scene::Node> Create(std::string name, std::string text, platform::Vec2 size);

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

}  // namespace core
