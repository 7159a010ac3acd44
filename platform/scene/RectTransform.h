#pragma once

#include <optional>

#include "platform/base/Math.h"

namespace platform::scene {

class Node;

// The layout of a UI node, with the engine's rect semantics. Sizes and positions are canvas
// units; y grows upward.
// - anchorMin / anchorMax: corners of the anchor rectangle as fractions of the parent's rect.
// - sizeDelta: the node's size minus the anchor rectangle's size (equal anchors: the size).
// - pivot: the node's origin as a fraction of its own rect; rotation and scale turn around it.
// - anchoredPosition: where the pivot sits relative to the anchor reference point (the anchor
//   rectangle's point at the pivot fractions).
// A node with a root size (the canvas root) has that fixed size whatever its anchors; with no
// parent, its lower-left corner sits at the world origin, so world space is canvas space.
// Defaults: anchors and pivot (0.5, 0.5), size 100 x 100, no offset, scale 1, no rotation.
class RectTransform {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec3 localScale{1.0f, 1.0f, 1.0f};
    // Degrees, counter-clockwise.
    float localRotationZ = 0.0f;

    explicit RectTransform(Node& node) : node_(&node) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    Node& GetNode() const { return *node_; }

    // Lower-left and upper-right corners relative to the anchor corners.
    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);

    // The node's rect in its own space, relative to the pivot.
    Rect LocalRect() const;
    Vec2 Size() const { return LocalRect().Size(); }
    // The same, given the parent's local rect (for walks that already know it).
    Rect LocalRectIn(const Rect& parentRect) const;

    // Where the pivot sits in the parent's space.
    Vec2 LocalPosition() const;
    // Node space -> parent space.
    Affine2 LocalToParent() const;
    Affine2 LocalToParentIn(const Rect& parentRect) const;
    // Node space -> canvas (world) space.
    Affine2 LocalToWorld() const;
    Vec2 WorldToLocal(Vec2 world) const;

    // The pivot in world space.
    Vec2 WorldPosition() const;
    // Moves the pivot to a world point by changing anchoredPosition.
    void SetWorldPosition(Vec2 world);

    // Gives the node a fixed size independent of its parent (the canvas root).
    void SetRootSize(Vec2 size) { rootSize_ = size; }
    void ClearRootSize() { rootSize_.reset(); }
    const std::optional<Vec2>& RootSize() const { return rootSize_; }

    // Copies every layout value (not the owner).
    void CopyLayoutFrom(const RectTransform& other);

private:
    Rect ParentRect() const;
    // Node space -> world, and the node's local rect, in one walk up to the root.
    Affine2 LocalToWorldWithRect(Rect& localRect) const;
    Vec2 PivotPositionIn(const Rect& parentRect, Vec2 size) const;

    Node* node_;
    std::optional<Vec2> rootSize_;
};

}  // namespace platform::scene
