#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

namespace collection {

// One stage curtain of the costume screen (the right one is mirrored): fringe pieces that swing
// as it slides away or back. It runs on real time, so a paused game does not hold it.
class CollectionCostumeCurtain : public platform::scene::Component {
public:
    // Curtains are authored on a stage this wide.
    static constexpr float DesignWidth = 480;
    static constexpr int PieceCount = 4;
    static constexpr float SwingDegrees = 20;

    // `mirrored`: the right curtain, hanging from the right edge.
    static CollectionCostumeCurtain& Create(platform::scene::Node& parent, std::string name, bool mirrored);

    // Scales the pieces to the canvas and closes at once.
    void Init();
    void Open(std::function<void()> callback, float duration);
    void Close(std::function<void()> callback, float duration);

    const std::vector<platform::scene::Node*>& LineList() const { return lineList_; }
    bool IsClosed() const;

private:
    float Sx() const;
    float Width() const;
    void Stop();

    std::vector<platform::scene::Node*> lineList_;
    platform::tween::Sequence lineSequence_;
    platform::tween::Sequence slide_;
};

}  // namespace collection
