#pragma once

#include <memory>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

// Scrolls a content node inside a viewport by dragging, with inertia and, at the ends, either an
// elastic spring-back or a hard stop. The content is a child of the viewport (by default the
// scroll view's own node, which also needs a raycast target to catch drags on empty space).
//
// Normalised position: x 0 = content's left edge at the viewport's left, 1 = right edges
// aligned; y 0 = bottom edges aligned, 1 = top edges aligned. Scrolling runs on unscaled time,
// so a paused game still scrolls its dialogs.
class ScrollView : public scene::Copyable<ScrollView>, public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring-back takes, roughly.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity kept after one second.
    float decelerationRate = 0.135f;

    // Raised with the normalised position whenever the content moved.
    Signal<Vec2> onValueChanged;
    Signal<> onBeginDrag;
    Signal<> onEndDrag;

    scene::Node* Content() const { return content_.Get(); }
    // Swaps the scrolled node (stops any movement).
    void SetContent(scene::Node* content);
    scene::Node* Viewport() const;
    void SetViewport(scene::Node* viewport) { viewport_ = viewport; }

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 value);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionAxis(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionAxis(value, 1); }

    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 velocity) { velocity_ = velocity; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    uint32_t HandledPointerEvents() const override {
        return PointerEvent::InitializePotentialDrag | PointerEvent::BeginDrag | PointerEvent::Drag |
               PointerEvent::EndDrag;
    }
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    void RemapReferences(const scene::CloneMap& map) override;

    // How far the content, moved by `delta`, would stand outside the viewport (what moving it
    // back takes), per axis; zero for unrestricted movement.
    Vec2 CalculateOffset(Vec2 delta) const;
    // The content's bounds and the viewport's rect, both in viewport space. A content smaller
    // than the viewport counts as the viewport's size, grown around the content's pivot.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    // The elastic pull on content dragged `overStretch` units past an edge of a view `viewSize`
    // long: always less than either.
    static float RubberDelta(float overStretch, float viewSize);
    // A critically damped spring towards `target`; `velocity` carries over between calls.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

    ScrollView() = default;
    // A copy scrolls the copy of the content, if the content was part of the copied subtree.
    ScrollView(const ScrollView& other);

protected:
    void Update() override;

    // Moves the content (in its parent's units) and reports the change.
    void SetContentPosition(Vec2 position);
    Vec2 ContentPosition() const;
    void SetNormalizedPositionAxis(float value, int axis);
    // Called after the content moved, before onValueChanged.
    virtual void OnScrolled() {}

    bool dragging_ = false;

private:
    void ReportIfMoved();

    scene::NodeRef<scene::Node> content_;
    scene::NodeRef<scene::Node> viewport_;
    Vec2 velocity_;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    Vec2 previousPosition_;
    // The content's position at the previous frame, for the drag's velocity.
    Vec2 dragReference_;
    bool hasPrevious_ = false;
};

}  // namespace platform::ui
