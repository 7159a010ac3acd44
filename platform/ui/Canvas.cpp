/*
 * Fits the canvas to the screen and draws its node tree. Render sets the size first, since the
 * walk reads the scale and root rect; Collect then flattens the tree into items_ and clips_, with
 * transform, alpha, clip and layer already resolved for each graphic. The items are sorted by
 * layer and drawn from the topmost one that hides the screen. The coordinate conversions share
 * scale_ and screenSize_, so they answer for the size set last.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"

namespace platform::ui {

void Canvas::Awake() { SetScreenSize(int(screenSize_.x), int(screenSize_.y)); }

void Canvas::SetScreenSize(int width, int height) {
    // A size of zero or less keeps the previous layout and keeps zero out of the divisions below.
    if (width <= 0 || height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return;
    screenSize_ = {float(width), float(height)};
    // With a reference of 720 x 1280 on a 1080 x 2400 screen the ratios are 1.5 and 1.875; the
    // smaller wins, and the canvas becomes 720 x 1600.
    scale_ = std::min(screenSize_.x / referenceResolution.x, screenSize_.y / referenceResolution.y);
    canvasSize_ = screenSize_ / scale_;
    GetNode().Rect().SetRootSize(canvasSize_);
}

// The negative y scale plus the screen height flips the axis: canvas y 0 lands on the bottom pixel
// edge, the canvas top on 0. ScreenToCanvas is the inverse and must change with it.
Affine2 Canvas::CanvasToScreenAffine() const { return {scale_, 0, 0, -scale_, 0, screenSize_.y}; }

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return {screen.x / scale_, (screenSize_.y - screen.y) / scale_}; }

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return CanvasToScreenAffine().Apply(canvas); }

Affine2 Canvas::NodeToCanvas(const scene::Node& node) const {
    std::vector<const scene::Node*> path;
    const scene::Node* canvasNode = &GetNode();
    for (const scene::Node* n = &node; n && n != canvasNode; n = n->Parent()) path.push_back(n);
    // The path is empty only when the node is the canvas node itself. Otherwise its last entry is
    // the topmost ancestor reached, whose parent is the canvas node exactly when the node lies
    // under it.
    if (path.empty() ? &node != canvasNode : path.back()->Parent() != canvasNode)
        return node.Rect().LocalToWorld();  // not under this canvas: plain world space
    Rect rect = canvasNode->Rect().LocalRect();
    Affine2 toCanvas = Affine2::Translation(-rect.Min());
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        // LocalToParentIn needs the parent's rect, so `rect` moves on to this node only
        // afterwards.
        toCanvas = toCanvas * (*it)->Rect().LocalToParentIn(rect);
        rect = (*it)->Rect().LocalRectIn(rect);
    }
    return toCanvas;
}

Vec2 Canvas::ScreenToLocal(const scene::Node& node, Vec2 screen) const {
    return NodeToCanvas(node).Inverse().Apply(ScreenToCanvas(screen));
}

Canvas* Canvas::Main() {
    scene::Scene* scene = scene::Scene::Current();
    return scene ? scene->FindComponent<Canvas>() : nullptr;
}

// Alpha, clip and layer are passed by value, so what a node changes reaches its own subtree but
// not its siblings.
void Canvas::Collect(scene::Node& node, const Rect& parentRect, const Affine2& parentToScreen, float alpha, int clip,
                     int layer, bool isRoot) {
    if (node.IsDestroyed() || !node.ActiveSelf()) return;
    const scene::RectTransform& rt = node.Rect();
    Rect rect;
    Affine2 toScreen;
    if (isRoot) {
        rect = rt.LocalRect();
        toScreen = parentToScreen * Affine2::Translation(-rect.Min());
    } else {
        rect = rt.LocalRectIn(parentRect);
        toScreen = parentToScreen * rt.LocalToParentIn(parentRect);
        if (node.sortingOverride) layer = *node.sortingOverride;
    }
    // Groups get a pass of their own, so the final alpha applies to the node's graphics whatever
    // the order of its components.
    for (const auto& component : node.Components()) {
        if (component->IsDestroyed() || !component->Enabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(component.get()))
            alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    // A subtree faded out entirely draws nothing.
    if (alpha <= 0.0f) return;

    bool masks = false;
    for (const auto& component : node.Components()) {
        if (component->IsDestroyed() || !component->Enabled()) continue;
        // `clip` is still the parent's here: a mask clips the node's descendants, not the graphics
        // on its own node.
        if (auto* graphic = dynamic_cast<Graphic*>(component.get()))
            items_.push_back({graphic, toScreen, alpha, clip, layer, int(items_.size())});
        else if (dynamic_cast<Mask*>(component.get())) masks = true;
    }
    if (masks) {
        // All four corners are needed because rotation can make any of them the extreme. The clip
        // is their upright bounding box.
        const Vec2 corners[4] = {toScreen.Apply(rect.Min()), toScreen.Apply(rect.Max()),
                                 toScreen.Apply({rect.XMin(), rect.YMax()}),
                                 toScreen.Apply({rect.XMax(), rect.YMin()})};
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (const Vec2& c : corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        // Edges are rounded, not the width, so masks that share an edge still meet: 10.4 to 20.6
        // gives 10 to 21, width 11.
        render::PixelRect box{int(std::lround(x0)), int(std::lround(y0)), int(std::lround(x1) - std::lround(x0)),
                              int(std::lround(y1) - std::lround(y0))};
        // Intersecting with the outer clip makes each entry complete by itself, so Render never
        // has to nest them. Boxes that do not overlap end with a zero width or height.
        if (clip >= 0) {
            const render::PixelRect& outer = clips_[size_t(clip)];
            const int ax = std::max(box.x, outer.x), ay = std::max(box.y, outer.y);
            const int bx = std::min(box.x + box.width, outer.x + outer.width);
            const int by = std::min(box.y + box.height, outer.y + outer.height);
            box = {ax, ay, std::max(0, bx - ax), std::max(0, by - ay)};
        }
        clips_.push_back(box);
        clip = int(clips_.size()) - 1;
    }
    for (const auto& child : node.Children()) Collect(*child, rect, toScreen, alpha, clip, layer, false);
}

void Canvas::Render(render::Renderer& renderer) {
    SetScreenSize(renderer.Width(), renderer.Height());
    items_.clear();
    clips_.clear();
    Collect(GetNode(), {}, CanvasToScreenAffine(), 1.0f, -1, 0, true);
    // The sort must be stable: items of one layer keep the tree order they were collected in.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.layer < b.layer; });
    // Whatever an opaque full-screen layer covers is not drawn at all.
    size_t first = items_.size();
    const Vec2 screen{float(renderer.Width()), float(renderer.Height())};
    while (first > 0) {
        const DrawItem& item = items_[first - 1];
        // A clipped item may leave part of the screen open, so it never counts as covering.
        if (item.clip < 0 && item.graphic->HidesScreen(item.toScreen, item.alpha, screen)) break;
        --first;
    }
    // Steps back onto the covering item, which must itself be drawn. Of five items with index 2
    // covering, the loop stops at 3 and drawing starts at 2.
    if (first > 0) --first;
    int currentClip = -1;
    for (const DrawItem& item : std::span(items_).subspan(first)) {
        // At most one clip is pushed at a time, and runs of items with the same clip share it.
        if (item.clip != currentClip) {
            if (currentClip >= 0) renderer.PopClip();
            if (item.clip >= 0) renderer.PushClip(clips_[size_t(item.clip)]);
            currentClip = item.clip;
        }
        DrawContext context(renderer, item.toScreen, item.alpha);
        item.graphic->Draw(context);
    }
    if (currentClip >= 0) renderer.PopClip();
}

}  // namespace platform::ui
