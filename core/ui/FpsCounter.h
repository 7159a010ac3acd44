#pragma once

#include <string>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace platform::ui {
class Label;
}

namespace core {

// A frames-per-second box in the top-left corner, for debugging: the rate over each half second,
// to one decimal, sized by the screen's long side. It builds its own box and label on a layer
// above everything and lives for the whole run.
class FpsCounter : public platform::scene::Component {
public:
    // Box rectangle in screen pixels from the top-left corner: x, y, width, height.
    struct Box {
        int x = 1, y = 1, width = 0, height = 0;
        bool operator==(const Box&) const = default;
    };

    int screenLongSide = 0;
    Box boxRect;
    int fontSize = 0;
    int frameCount = 0;
    float elapsedTime = 0.0f;
    double frameRate = 0.0;

    // Box and font size for a screen of `width` x `height` pixels.
    void Resize(int width, int height);
    // Counts one frame of `deltaTime` seconds; recomputes the rate after more than 0.5 s.
    void Count(float deltaTime);
    // " " + the rate + "fps" (" 59.8fps", " 60fps").
    std::string Text() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Draw();

    platform::scene::NodeRef<platform::scene::Node> box_;
    platform::scene::NodeRef<platform::ui::Label> label_;
};

}  // namespace core
