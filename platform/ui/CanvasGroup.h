#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"
#include "platform/tween/AlphaTarget.h"

namespace platform::ui {

// Shared alpha and input switches for a subtree. The draw pass multiplies `alpha` down the tree;
// the event system skips subtrees whose group does not block raycasts, and selectables under a
// non-interactable group ignore input. A group with ignoreParentGroups stops the walk upward.
// The root group of the app's canvas is its input lock. Its alpha is what alpha tweens of kind
// CanvasGroup animate.
class CanvasGroup : public scene::Copyable<CanvasGroup>, public tween::AlphaTarget {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    tween::AlphaKind GetAlphaKind() const override { return tween::AlphaKind::CanvasGroup; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }

    // Product of the alphas of the groups on this node and its ancestors.
    static float AlphaFactor(const scene::Node& node);
    // False when a group on this node or an ancestor is not interactable.
    static bool AllowsInteraction(const scene::Node& node);
    // False when a group on this node or an ancestor does not block raycasts.
    static bool AllowsRaycasts(const scene::Node& node);
};

}  // namespace platform::ui
