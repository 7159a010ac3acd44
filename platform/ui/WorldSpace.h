#pragma once

#include "platform/base/Math.h"

namespace platform::scene {
class Node;
}

namespace platform::ui {

class Canvas;

// The world that effects and actors are placed in, mapped onto the canvas. The view is an
// orthographic camera centred on the canvas: world (0, 0) is the canvas centre, y grows up, and
// one world unit is `pixelsPerUnit` canvas units (the canvas's reference pixels per unit, 100).
// So a 720 x 1280 canvas shows x from -3.6 to 3.6 and y from -6.4 to 6.4, and its bottom-left
// corner is the world point (-3.6, -6.4). Nodes stay canvas nodes: placing a node at a world
// point moves its pivot to the matching canvas point.
class WorldSpace {
public:
    explicit WorldSpace(Vec2 canvasSize, float pixelsPerUnit = 100.0f)
        : canvasSize_(canvasSize), pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}
    // The mapping of the canvas at its current size.
    static WorldSpace Of(const Canvas& canvas);

    float PixelsPerUnit() const { return pixelsPerUnit_; }
    // World position of the screen's bottom-left corner.
    Vec2 LeftBottomWorldPoint() const { return CanvasToWorld({0.0f, 0.0f}); }

    // Canvas points are in canvas units from the canvas's lower-left corner.
    Vec2 CanvasToWorld(Vec2 canvasPoint) const { return (canvasPoint - canvasSize_ * 0.5f) / pixelsPerUnit_; }
    Vec2 WorldToCanvas(Vec2 world) const { return world * pixelsPerUnit_ + canvasSize_ * 0.5f; }

    // A node's pivot in the world, and the move that puts it at a world point.
    Vec2 WorldPosition(const scene::Node& node) const;
    void Place(scene::Node& node, Vec2 world) const;

private:
    Vec2 canvasSize_;
    float pixelsPerUnit_;
};

}  // namespace platform::ui
