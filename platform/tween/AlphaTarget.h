#pragma once

namespace platform::tween {

// Where an alpha lives on a node: a canvas group fades a whole subtree, a colour is one
// image's or label's own.
enum class AlphaKind { CanvasGroup, Color };

// A component whose opacity can be tweened. UI components (canvas group, image, label)
// implement it, so tweens reach their alpha without this library knowing those types. Tweens
// look the component up on its node at every step, so a removed component is simply skipped.
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;

    virtual AlphaKind GetAlphaKind() const = 0;
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;

protected:
    AlphaTarget() = default;
    AlphaTarget(const AlphaTarget&) = default;
    AlphaTarget& operator=(const AlphaTarget&) = default;
};

}  // namespace platform::tween
