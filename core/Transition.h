#pragma once

#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tween/TweenHandle.h"

// The full-screen coloured wipe between home and the game, the album or the costume screen. Show
// covers the screen in 1.2 s and calls back once it is covered; Hide uncovers it and calls back
// 0.9 s in, while the last quarter of the wipe still plays. The wipe is the renderer's wipe
// material, driven through its "_Value", "_Inverse", "_Dir" and "_Color" parameters.
class Transition : public platform::scene::Component {
public:
    static constexpr int ColorIndexGame = 0;
    static constexpr int ColorIndexCollectionCritters = 1;
    static constexpr int ColorIndexCollectionCostumes = 2;
    static constexpr float WipeDuration = 1.2f;
    static constexpr float HideCallbackDelay = 0.9f;

    std::vector<platform::Color> colorList;

    // Builds the wipe (hidden) as the last child of `parent`.
    static Transition& Create(platform::scene::Node& parent);

    void Reset(int colorIndex);
    void Show(std::function<void()> action = {}, bool reverse = false);
    void Hide(std::function<void()> action = {}, bool reverse = false, bool soon = false);
    void Init();

    const platform::render::MaterialRef& Material() const { return material; }

private:
    void SetDirection(bool reverse, float inverse);

    platform::render::MaterialRef material;
    platform::tween::TweenHandle value_;
};
