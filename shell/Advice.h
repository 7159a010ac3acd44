#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui
namespace core {
class UIButton;
}

namespace shell {

// The advice after a session: the partner holds up one brushing tip for the child and the
// parents under a heading, with sparkles popping in around it.
class Advice : public platform::scene::Component {
public:
    static constexpr float DialogWidth = 600.0f;
    static constexpr float MinHeight = 200.0f;
    // The message starts under the heading; below it, a gap, then the OK button inside the
    // panel's foot. The panel is as tall as these and the message's measured height.
    static constexpr float MessageTop = 118.0f;
    static constexpr float MessageGap = 28.0f;
    static constexpr float OkHeight = 80.0f;
    static constexpr float OkBottom = 30.0f;
    static constexpr float Margin = MessageTop + MessageGap + OkHeight + OkBottom;
    static constexpr float CritterSize = 230.0f;

    struct Host {
        std::function<void()> hideAdvice;
        // The current partner's roster number; 0 or less when there is none.
        std::function<int()> partnerRosterNumber;
    };

    static Advice& Create(platform::scene::Node& parent);

    Host host;

    void Init();
    void ResetLocalize();
    // Loads the current partner's advice picture (releasing the one before).
    void Reset();
    void Show(const std::string& label, std::function<void()> action);
    void Hide(std::function<void()> action, bool soon = false);

    platform::scene::Node& Dialog() const { return *dialog_; }
    platform::ui::Image& CritterImage() const { return *critterImage_; }
    platform::ui::Label& MessageLabel() const { return *messageLabel_; }
    platform::ui::Label& HeadingLabel() const { return *headingLabel_; }
    core::UIButton& OkButton() const { return *okButton_; }
    const std::vector<platform::scene::Node*>& FxList() const { return fxList_; }

    std::unique_ptr<platform::scene::Component> Clone() const override { return nullptr; }

private:
    platform::scene::Node* dialog_ = nullptr;
    platform::ui::Image* critterImage_ = nullptr;
    platform::ui::Label* headingLabel_ = nullptr;
    platform::ui::Label* messageLabel_ = nullptr;
    core::UIButton* okButton_ = nullptr;
    std::vector<platform::scene::Node*> fxList_;
    platform::render::SpriteRef critterSprite_;
    int loadedRosterNumber_ = 0;
    platform::tween::Sequence sequence_;
};

}  // namespace shell
