#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Copyable.h"

namespace platform::ui {

class Graphic;

// The root of the 2D interface. Its node is laid out in canvas units at a reference size
// (portrait, ReferenceCanvas by default) scaled to the screen: the scale is the largest that fits
// the whole reference size, and the canvas grows along the other axis to fill the screen
// (CanvasSizeDelta). Render draws the node's subtree: siblings in order, inactive nodes and
// disabled graphics skipped, canvas-group alpha multiplied down the tree, masks clipping their
// descendants, and nodes with a sortingOverride drawn as their own layer (lower values first;
// the rest of the canvas is layer 0).
class Canvas : public scene::Copyable<Canvas> {
public:
    Vec2 referenceResolution = ReferenceCanvas;
    float referencePixelsPerUnit = 100.0f;

    // Sizes the canvas for a screen of that many pixels (Render does it for the renderer's
    // output each frame).
    void SetScreenSize(int width, int height);
    Vec2 ScreenSize() const { return screenSize_; }
    Vec2 CanvasSizeDelta() const { return canvasSize_; }
    float ScaleFactor() const { return scale_; }
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit; }

    // Screen pixels (y down) <-> canvas units with the origin at the lower-left corner (y up).
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    // A node's own space (relative to its pivot) -> canvas units, for any node under this canvas.
    Affine2 NodeToCanvas(const scene::Node& node) const;
    // Screen pixels -> the node's own space.
    Vec2 ScreenToLocal(const scene::Node& node, Vec2 screen) const;

    // Draws the subtree into the renderer's current target.
    void Render(render::Renderer& renderer);

    // The first active canvas of the current scene, or null.
    static Canvas* Main();

    void Awake() override;

private:
    struct DrawItem {
        Graphic* graphic;
        Affine2 toScreen;
        float alpha;
        int clip;  // index into clips_, -1 for none
        int layer;
        int order;
    };

    void Collect(scene::Node& node, const Rect& parentRect, const Affine2& parentToScreen, float alpha, int clip,
                 int layer, bool isRoot);
    Affine2 CanvasToScreenAffine() const;

    Vec2 screenSize_ = ReferenceCanvas;
    Vec2 canvasSize_ = ReferenceCanvas;
    float scale_ = 1.0f;
    std::vector<DrawItem> items_;
    std::vector<render::PixelRect> clips_;
};

}  // namespace platform::ui
