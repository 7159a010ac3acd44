#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "collection/AlbumPage.h"

namespace collection {

// The sticker widget's own state: which sprite of its sheet it shows, its mirroring and turn,
// and the pointer offset held while it is dragged on the photo.
class StampState {
public:
    // The editor's clamp: takes the wanted position, returns where the sticker may stand.
    using DragClamp = std::function<Point2(Point2)>;

    // A new creature or seal: facing as drawn, unturned. A sheet with two sprites holds the
    // mirrored art as its second sprite; a one-sprite sheet is mirrored by a negative scale.
    void Reset(int32_t spriteCount);

    bool left() const { return left_; }
    int32_t rotationZ() const { return rotationZ_; }
    int32_t ShownSprite() const { return left_ ? spriteIndex_ : reflectIndex_; }
    // The horizontal scale of the picture once a mirror has finished.
    float MirrorScale() const { return spriteIndex_ == reflectIndex_ && !left_ ? -1.0f : 1.0f; }

    // Toggles the facing.
    void Reflect() { left_ = !left_; }
    // Adds a turn step, kept within -360..360.
    void Rotate(int32_t degrees);
    // The random tilt of the remove animation, whole degrees in [-30, 30).
    static int32_t RemoveTilt();
    static float SizeFor(float baseSize, float spritePixelWidth) { return baseSize * spritePixelWidth / 320.0f; }

    // Dragging works only for a sticker placed on the photo (`clamp` set).
    void SetDragClamp(DragClamp clamp) { clamp_ = std::move(clamp); }
    void BeginDrag(Point2 anchored, Point2 pointer);
    // The sticker's new position, or nothing for a sticker that cannot be dragged.
    std::optional<Point2> Drag(Point2 pointer) const;
    void EndDrag() { dragDiff_ = {}; }
    Point2 dragDiff() const { return dragDiff_; }

private:
    int32_t rotationZ_ = 0;
    bool left_ = true;
    int32_t spriteIndex_ = 0;
    int32_t reflectIndex_ = 0;
    Point2 dragDiff_{};
    DragClamp clamp_;
};

}  // namespace collection
