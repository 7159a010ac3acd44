#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Node.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/UiBuilder.h"

namespace platform::ui {
class Label;
}
namespace core {
class UIButton;
}

namespace collection {

// The parts the three award dialogs share: a dimmed frame with the white panel, the award
// message at the panel's top, the name plate under the picture and the OK button at its foot.
// Every motion runs on real time, so an award shown over a paused session still plays.
class AwardPanel {
public:
    static constexpr float Width = 560.0f;
    static constexpr float OpenHeight = 470.0f;
    static constexpr float ClosedHeight = 5.0f;
    static constexpr float NameBoxWidth = 240.0f;
    static constexpr float StepDuration = 0.3f;
    static constexpr float PictureSize = 200.0f;

    struct Parts {
        platform::scene::Node* root = nullptr;
        // The white panel; its children stand at fixed places from its centre.
        platform::scene::Node* dialog = nullptr;
        platform::ui::Label* label = nullptr;
        core::UIButton* okButton = nullptr;
        // The picture's holder, placed and fitted by Layout; the dialog's picture pops in under it.
        platform::scene::Node* picture = nullptr;
    };
    struct NameBox {
        platform::scene::Node* box = nullptr;
        platform::ui::Label* label = nullptr;
    };

    // The frame (hidden) under `parent`, in the draw layer of the app's dialogs.
    static Parts Build(platform::scene::Node& parent, std::string name);
    // A name plate; Layout places it.
    static NameBox BuildNameBox(platform::ui::UiBuilder dialog);
    // Lays the open panel out from the message's measured height, after its text is set: the
    // message from the top edge, the OK button inside the foot, the name plate (when there is
    // one) above the button, and the picture fitted between them. The picture reaches `above`
    // over its holder's origin and `below` under it.
    static void Layout(const Parts& parts, float above, float below, const NameBox* name);

    // A text fully transparent with its colour kept.
    static void Clear(platform::ui::Label& label);
    static platform::tween::TweenHandle FadeIn(platform::ui::Label& label, float delay = 0.0f);
    // A picture's holder growing out of nothing with a small overshoot.
    static platform::tween::TweenHandle Pop(platform::scene::Node& node, float delay);
    // The panel opening from its closed height.
    static platform::tween::TweenHandle Open(platform::scene::Node& dialog, float delay);
    // The name plate widening while its text fades in.
    static void RevealName(const NameBox& name);
    static void ResetName(const NameBox& name);
};

}  // namespace collection
