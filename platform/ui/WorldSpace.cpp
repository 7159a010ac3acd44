/*
 * Reads and sets node positions in world units, using a mapping taken from a canvas.
 */
#include "platform/ui/WorldSpace.h"

#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

WorldSpace WorldSpace::Of(const Canvas& canvas) {
    // The size is copied here, so after a canvas resize take a new mapping.
    return WorldSpace(canvas.CanvasSizeDelta(), canvas.ReferencePixelsPerUnit());
}

Vec2 WorldSpace::WorldPosition(const scene::Node& node) const { return CanvasToWorld(node.Rect().WorldPosition()); }

void WorldSpace::Place(scene::Node& node, Vec2 world) const { node.Rect().SetWorldPosition(WorldToCanvas(world)); }

}  // namespace platform::ui
