#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"
#include "platform/tween/Sequence.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace core {

// The busy overlay: a dimmed screen, an optional text and a ring of nine dots whose highlighted
// dot swells into the next colour and moves on every 0.4 s. Callers pair every Show with a Hide.
class Loading : public platform::scene::Component {
public:
    static constexpr int DotNum = 9;
    static constexpr float Interval = 0.4f;

    std::vector<platform::Color> colorList;

    // Builds the overlay (hidden) as the last child of `parent`.
    static Loading& Create(platform::scene::Node& parent);

    void Show(std::string str = {}, std::function<void()> action = {});
    // Stops the ring, waits `delay` (the dots go on turning), shrinks the ring, then hides.
    void Hide(std::function<void()> action = {}, float delay = 0.0f, bool soon = false);
    void Init();

    float RotationZ() const { return rotationZ; }
    int ColorIndex() const { return colorIndex; }
    platform::scene::Node* Dots() const { return dots.Get(); }
    platform::ui::Image* Dot() const { return dot.Get(); }
    platform::ui::Label* Label() const { return label.Get(); }

protected:
    void Update() override;

private:
    void StopRing();

    platform::scene::NodeRef<platform::ui::Label> label;
    platform::scene::NodeRef<platform::scene::Node> dots;
    platform::scene::NodeRef<platform::ui::Image> dot;
    float rotationZ = 0.0f;
    int colorIndex = 0;
    float timer = 0.0f;
    platform::tween::Sequence sequence;
    platform::tween::TweenHandle ring_;
};

}  // namespace core
