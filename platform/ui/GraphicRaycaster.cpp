/*
 * Walks the node tree depth first from the canvas node, testing the point in each node's own space
 * and keeping the best hit so far. Transform, rect, raycast permission and layer are passed down
 * by value, so what one node changes reaches its subtree but not its siblings. A hit does not end
 * the walk, since a node visited later may still replace it.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/scene/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"

namespace platform::ui {

namespace {

struct Best {
    scene::Node* node = nullptr;
    int layer = 0;
    int order = -1;
};

struct Walk {
    Vec2 point;
    int order = 0;
    Best best;

    void Visit(scene::Node& node, const Rect& rect, const Affine2& toCanvas, bool raycastsAllowed, int layer) {
        if (node.sortingOverride) layer = *node.sortingOverride;
        // Groups are read before the graphics because a group also governs graphics on its own
        // node.
        for (const auto& component : node.Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || group->IsDestroyed() || !group->Enabled()) continue;
            raycastsAllowed = group->ignoreParentGroups ? group->blocksRaycasts
                                                        : raycastsAllowed && group->blocksRaycasts;
        }
        const Affine2 toLocal = toCanvas.Inverse();
        // A zero determinant has no usable inverse, so such a node is neither hit nor counted as
        // inside.
        const bool collapsed = toCanvas.Determinant() == 0.0f;
        const Vec2 local = toLocal.Apply(point);
        const bool inside = !collapsed && rect.Contains(local);

        bool clips = false;
        bool hits = false;
        for (const auto& component : node.Components()) {
            if (component->IsDestroyed() || !component->Enabled()) continue;
            if (dynamic_cast<const Mask*>(component.get()) != nullptr) clips = true;
            // Comes after the Mask test, so a mask is still noticed once a hit is found or
            // raycasts are off.
            if (!raycastsAllowed || collapsed || hits) continue;
            auto* graphic = dynamic_cast<const Graphic*>(component.get());
            if (graphic != nullptr && graphic->raycastTarget && graphic->RaycastHit(local)) hits = true;
        }
        const int myOrder = order++;
        // Later in the walk draws later within a layer; a higher layer draws over a lower one.
        if (hits && (best.node == nullptr || layer >= best.layer)) best = {&node, layer, myOrder};
        // Nothing outside a mask can be touched.
        if (clips && !inside) return;
        for (const auto& child : node.Children()) {
            if (child->IsDestroyed() || !child->ActiveSelf()) continue;
            // The child's rect is worked out from the parent's, so the resolved rect is handed
            // down.
            const Rect childRect = child->Rect().LocalRectIn(rect);
            const Affine2 childToCanvas = toCanvas * child->Rect().LocalToParentIn(rect);
            Visit(*child, childRect, childToCanvas, raycastsAllowed, layer);
        }
    }
};

}  // namespace

scene::Node* GraphicRaycaster::Raycast(scene::Node& root, const Affine2& rootToCanvas, Vec2 point) {
    if (root.IsDestroyed() || !root.ActiveInHierarchy()) return nullptr;
    Walk walk;
    walk.point = point;
    // Visit reads groups only from the root downwards, so those above it are asked here.
    const bool allowed = root.Parent() == nullptr || CanvasGroup::AllowsRaycasts(*root.Parent());
    walk.Visit(root, root.Rect().LocalRect(), rootToCanvas, allowed, 0);
    return walk.best.node;
}

}  // namespace platform::ui
