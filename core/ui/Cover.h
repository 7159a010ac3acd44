#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/scene/NodeRef.h"

namespace core {

// The capture-ball cover of time-up: its coral upper half and white lower half close over the
// play screen with a thud and a shake, the whole ball turns, and the halves part again. Open,
// each half stands its own height away from the seam, off the screen, and the cover is out of
// sight (inactive) until it closes again: the ball on the seam would still show at the edge.
class Cover : public platform::scene::Component {
public:
    // Builds the cover (open) as the last child of `parent`, sized for the canvas as it is now.
    static Cover& Create(platform::scene::Node& parent);

    void Open(std::function<void()> action = {}, float duration = 0.6f);
    void Close(std::function<void()> action = {}, float duration = 0.5f);
    void Rotate(float rotation, std::function<void()> action = {}, float duration = 0.5f);
    void Reset();
    void Init();

    // Whether the rotation sound is the second collection's ("_v2"); the controller decides.
    bool newGenerationSound = false;

    platform::scene::Node* white() const { return white_.Get(); }
    platform::scene::Node* coral() const { return coral_.Get(); }
    // Height of the upper half.
    float HalfHeight() const;

private:
    platform::scene::NodeRef<platform::scene::Node> white_;
    platform::scene::NodeRef<platform::scene::Node> coral_;
};

}  // namespace core
