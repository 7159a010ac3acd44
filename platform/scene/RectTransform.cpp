/*
 * Turns anchors, pivot, offsets and size into rects and transforms by walking up the parent chain.
 * Nothing is cached, so a changed layout value shows in the next query. The methods ending in "In"
 * take the parent's rect from the caller; the plain ones fetch it themselves, which costs another
 * walk to the root.
 */
#include "platform/scene/RectTransform.h"

#include "platform/scene/Node.h"

namespace platform::scene {

Vec2 RectTransform::OffsetMin() const { return anchoredPosition - Vec2::Scale(sizeDelta, pivot); }

Vec2 RectTransform::OffsetMax() const { return anchoredPosition + Vec2::Scale(sizeDelta, Vec2::One() - pivot); }

void RectTransform::SetOffsetMin(Vec2 value) {
    const Vec2 offset = value - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vec2::Scale(offset, Vec2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 offset = value - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += Vec2::Scale(offset, pivot);
}

Rect RectTransform::ParentRect() const {
    const Node* parent = node_->Parent();
    return parent != nullptr ? parent->Rect().LocalRect() : Rect{};
}

Rect RectTransform::LocalRectIn(const Rect& parentRect) const {
    // In a parent 200 wide, anchors 0 to 1 with sizeDelta -20 give width 180; pivot 0.5 then puts
    // the left edge at -90.
    const Vec2 size = rootSize_ ? *rootSize_ : Vec2::Scale(parentRect.Size(), anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::LocalRect() const { return LocalRectIn(ParentRect()); }

Vec2 RectTransform::PivotPositionIn(const Rect& parentRect, Vec2 size) const {
    // A parentless root puts its lower-left corner at the world origin.
    if (rootSize_ && node_->Parent() == nullptr) return Vec2::Scale(pivot, size) + anchoredPosition;
    const Vec2 anchorLow = parentRect.Min() + Vec2::Scale(parentRect.Size(), anchorMin);
    const Vec2 anchorHigh = parentRect.Min() + Vec2::Scale(parentRect.Size(), anchorMax);
    // For a parent spanning -100 to 100, anchors 0.25 and 0.75 lie at -50 and 50; pivot 0.5 makes
    // 0 the reference point.
    return anchorLow + Vec2::Scale(anchorHigh - anchorLow, pivot) + anchoredPosition;
}

Vec2 RectTransform::LocalPosition() const {
    const Rect parentRect = ParentRect();
    return PivotPositionIn(parentRect, LocalRectIn(parentRect).Size());
}

Affine2 RectTransform::LocalToParentIn(const Rect& parentRect) const {
    const Vec2 size = LocalRectIn(parentRect).Size();
    return Affine2::TRS(PivotPositionIn(parentRect, size), localRotationZ, localScale.XY());
}

Affine2 RectTransform::LocalToParent() const { return LocalToParentIn(ParentRect()); }

Affine2 RectTransform::LocalToWorldWithRect(Rect& localRect) const {
    const Node* parent = node_->Parent();
    Rect parentRect{};
    // This call also fills parentRect, so it must come before the lines that use it.
    const Affine2 parentToWorld = parent != nullptr ? parent->Rect().LocalToWorldWithRect(parentRect) : Affine2{};
    localRect = LocalRectIn(parentRect);
    return parentToWorld * LocalToParentIn(parentRect);
}

Affine2 RectTransform::LocalToWorld() const {
    Rect ignored;
    return LocalToWorldWithRect(ignored);
}

Vec2 RectTransform::WorldToLocal(Vec2 world) const { return LocalToWorld().Inverse().Apply(world); }

Vec2 RectTransform::WorldPosition() const { return LocalToWorld().Apply(Vec2::Zero()); }

void RectTransform::SetWorldPosition(Vec2 world) {
    const Node* parent = node_->Parent();
    const Vec2 target = parent != nullptr ? parent->Rect().WorldToLocal(world) : world;
    // Anchors and size do not depend on anchoredPosition, so adding the difference is exact up to
    // rounding: from 30 to a target of 50 it adds 20.
    anchoredPosition += target - LocalPosition();
}

void RectTransform::CopyLayoutFrom(const RectTransform& other) {
    anchorMin = other.anchorMin;
    anchorMax = other.anchorMax;
    anchoredPosition = other.anchoredPosition;
    sizeDelta = other.sizeDelta;
    pivot = other.pivot;
    localScale = other.localScale;
    localRotationZ = other.localRotationZ;
    rootSize_ = other.rootSize_;
}

}  // namespace platform::scene
