#pragma once

#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

namespace core {

// The full-screen coloured wipe between home and the game, the album or the costume screen. Show
// covers the screen in 1.2 s and calls back once it is covered; Hide uncovers it and calls back
// 0.9 s in, while the last quarter of the wipe still plays, so that the next screen's own
// animations can start under it; onUncovered tells when the wipe has gone. The wipe is the
// renderer's wipe material, driven through its "_Value", "_Inverse", "_Dir" and "_Color"
// parameters.
class Transition : public platform::scene::Component {
public:
    static constexpr int ColorIndexGame = 0;
    static constexpr int ColorIndexCollectionCritters = 1;
    static constexpr int ColorIndexCollectionCostumes = 2;
    static constexpr float WipeDuration = 1.2f;
    static constexpr float HideCallbackDelay = 0.9f;

    std::vector<platform::Color> colorList;
    // Called when an uncovering wipe has ended and the screen behind it can be seen whole.
    std::function<void()> onUncovered;

    // Builds the wipe (hidden) as the last child of `parent`.
    static Transition& Create(platform::scene::Node& parent);

    void Reset(int colorIndex);
    void Show(std::function<void()> action = {}, bool reverse = false);
    void Hide(std::function<void()> action = {}, bool reverse = false, bool soon = false);
    void Init();
    // Between Hide and the end of its wipe.
    bool IsUncovering() const { return uncovering_; }

    const platform::render::MaterialRef& Material() const { return material; }

private:
    void SetDirection(bool reverse, float inverse);

    platform::render::MaterialRef material;
    platform::tween::TweenHandle value_;
    bool uncovering_ = false;
};

}  // namespace core
