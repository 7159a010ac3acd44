/*
 * Turns drags, leftover speed and normalised positions into changes of the content's
 * anchoredPosition. A drag places the content from the points saved when it began, while Update
 * samples its speed; after release Update springs, coasts or stops the content. These paths
 * measure how far it stands past an edge with CalculateOffset, which compares both rects in
 * viewport space. Moves made here end in ReportIfMoved, so OnScrolled and onValueChanged run only
 * when the position differs from the last one reported.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Node.h"
#include "platform/scene/Time.h"

namespace platform::ui {

// Speed, drag state and the last reported position are not copied, so a copy made in mid-scroll
// starts at rest and reports its first move.
ScrollView::ScrollView(const ScrollView& other)
    : Copyable(other),
      PointerHandler(other),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      content_(other.content_),
      viewport_(other.viewport_) {}

void ScrollView::RemapReferences(const scene::CloneMap& map) {
    content_.Remap(map);
    viewport_.Remap(map);
}

// Clearing hasPrevious_ makes the first move of the new content get reported even if it lands on
// the old content's last position.
void ScrollView::SetContent(scene::Node* content) {
    content_ = content;
    velocity_ = {};
    dragging_ = false;
    hasPrevious_ = false;
}

scene::Node* ScrollView::Viewport() const {
    if (scene::Node* viewport = viewport_.Get()) return viewport;
    return &GetNode();
}

// The result grows ever more slowly and stays below viewSize: 100 units past the edge of a 200
// unit view give (1 - 1 / 1.275) * 200, about 43. The sign follows overStretch.
float ScrollView::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    const float pulled = (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize;
    return overStretch < 0.0f ? -pulled : pulled;
}

// The polynomial in x stands in for exp(-x), which keeps the spring stable over long frames. The
// floor on smoothTime prevents a division by zero.
float ScrollView::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

Rect ScrollView::ViewBounds() const { return Viewport()->Rect().LocalRect(); }

// Without content this returns the view itself, so callers see nothing hidden and no offset.
Rect ScrollView::ContentBounds() const {
    const scene::Node* content = Content();
    if (content == nullptr) return ViewBounds();
    const scene::Node* viewport = Viewport();
    // Content corners in viewport space (the content may be scaled or nested deeper).
    const Affine2 toViewport = viewport->Rect().LocalToWorld().Inverse() * content->Rect().LocalToWorld();
    const Rect local = content->Rect().LocalRect();
    Vec2 corners[4] = {local.Min(), {local.XMax(), local.YMin()}, local.Max(), {local.XMin(), local.YMax()}};
    Vec2 low = toViewport.Apply(corners[0]);
    Vec2 high = low;
    for (Vec2& corner : corners) {
        const Vec2 p = toViewport.Apply(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    Rect bounds = Rect::FromMinMax(low, high);
    const Rect view = ViewBounds();
    const Vec2 pivot = content->Rect().pivot;
    // Growing small content to the view's size gives it a single resting place. Content 60 wide in
    // a view of 100 with pivot 0.5 moves its left edge out by 20, so it rests centred.
    if (bounds.width < view.width) {
        bounds.x -= (view.width - bounds.width) * pivot.x;
        bounds.width = view.width;
    }
    if (bounds.height < view.height) {
        bounds.y -= (view.height - bounds.height) * pivot.y;
        bounds.height = view.height;
    }
    return bounds;
}

// Bounds are at least as large as the view, so a gap opens at one end of an axis at a time. With a
// view from 0 to 100 and content whose top would land at 80, offset.y is 20. An axis that may not
// scroll keeps 0.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted || Content() == nullptr) return offset;
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    const Vec2 low = content.Min() + delta;
    const Vec2 high = content.Max() + delta;
    if (horizontal) {
        if (low.x > view.XMin()) {
            offset.x = view.XMin() - low.x;
        } else if (high.x < view.XMax()) {
            offset.x = view.XMax() - high.x;
        }
    }
    if (vertical) {
        if (high.y < view.YMax()) {
            offset.y = view.YMax() - high.y;
        } else if (low.y > view.YMin()) {
            offset.y = view.YMin() - low.y;
        }
    }
    return offset;
}

Vec2 ScrollView::ContentPosition() const {
    const scene::Node* content = Content();
    return content != nullptr ? content->Rect().anchoredPosition : Vec2{};
}

void ScrollView::SetContentPosition(Vec2 position) {
    scene::Node* content = Content();
    if (content == nullptr) return;
    Vec2& current = content->Rect().anchoredPosition;
    // A locked axis keeps its present value, whatever the caller computed for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    current = position;
    ReportIfMoved();
}

void ScrollView::ReportIfMoved() {
    const Vec2 position = ContentPosition();
    if (hasPrevious_ && position == previousPosition_) return;
    // The position is stored before the callbacks, so a move made inside OnScrolled is compared
    // with this one and reported in its own right.
    previousPosition_ = position;
    hasPrevious_ = true;
    OnScrolled();
    onValueChanged.Invoke(NormalizedPosition());
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    auto axis = [](float contentMin, float contentSize, float viewMin, float viewSize) {
        const float hidden = contentSize - viewSize;
        // With nothing hidden there is no range to divide by, so the answer is just which side the
        // content has shifted to.
        if (hidden <= 0.0f) return viewMin > contentMin ? 1.0f : 0.0f;
        return (viewMin - contentMin) / hidden;
    };
    return {axis(content.x, content.width, view.x, view.width), axis(content.y, content.height, view.y, view.height)};
}

// The axes move one after the other, so listeners may be called twice and see the new x with the
// old y.
void ScrollView::SetNormalizedPosition(Vec2 value) {
    SetNormalizedPositionAxis(value.x, 0);
    SetNormalizedPositionAxis(value.y, 1);
}

// Writes the position directly, so it also moves an axis that dragging may not. For a view
// starting at 0 with 200 units hidden, value 1 puts the content's low edge at -200, which lines up
// the far edges. Non-finite values are refused because they would spoil the position for good.
void ScrollView::SetNormalizedPositionAxis(float value, int axis) {
    if (Content() == nullptr || !std::isfinite(value)) return;
    if (movementType == MovementType::Clamped) value = Clamp01(value);
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    const float contentMin = axis == 0 ? content.x : content.y;
    const float hidden = axis == 0 ? content.width - view.width : content.height - view.height;
    const float viewMin = axis == 0 ? view.x : view.y;
    const float wantedMin = viewMin - value * std::max(0.0f, hidden);
    Vec2 position = ContentPosition();
    (axis == 0 ? position.x : position.y) += wantedMin - contentMin;
    scene::Node* node = Content();
    Vec2& current = node->Rect().anchoredPosition;
    if (position == current) return;
    current = position;
    ReportIfMoved();
}

// Stops coasting content before a drag begins. Content past an elastic edge still springs back,
// since Update works from the offset too.
void ScrollView::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollView::OnBeginDrag(PointerEventData& data) {
    if (Content() == nullptr) return;
    // If the pointer can't be mapped, dragging_ stays false and the drag events that follow are
    // ignored.
    if (!data.ToLocal(*Viewport(), pointerStartLocal_)) return;
    contentStartPosition_ = ContentPosition();
    dragReference_ = contentStartPosition_;
    dragging_ = true;
    onBeginDrag.Invoke();
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || Content() == nullptr) return;
    Vec2 local;
    if (!data.ToLocal(*Viewport(), local)) return;
    // Measuring from the drag's start rather than the last event keeps the content under the
    // pointer again once it returns from beyond an edge.
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // CalculateOffset measures from where the content stands now, so it needs the step from there,
    // not from the drag's start.
    const Vec2 offset = CalculateOffset(position - ContentPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        // The offset has just put the content on the edge; taking away the damped pull lets it
        // stand a little past it.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    onEndDrag.Invoke();
}

void ScrollView::Update() {
    if (Content() == nullptr) return;
    const float dt = scene::Time::unscaledDeltaTime;
    const Vec2 before = ContentPosition();
    if (!dragging_ && dt > 0.0f) {
        const Vec2 offset = CalculateOffset({});
        if (offset != Vec2{} || velocity_ != Vec2{}) {
            Vec2 position = before;
            for (int axis = 0; axis < 2; ++axis) {
                float& p = axis == 0 ? position.x : position.y;
                float& v = axis == 0 ? velocity_.x : velocity_.y;
                const float o = axis == 0 ? offset.x : offset.y;
                if (movementType == MovementType::Elastic && o != 0.0f) {
                    // The spring takes over the coasting speed, so a fling runs past the edge
                    // before it turns back.
                    p = SmoothDamp(p, p + o, v, elasticity, dt);
                    if (std::fabs(v) < 1.0f) v = 0.0f;
                } else if (inertia) {
                    // Raising the rate to dt makes the slowdown independent of frame rate: two
                    // half-second steps at 0.135 keep about 0.367 each, 0.135 together.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1.0f) v = 0.0f;
                    p += v * dt;
                } else {
                    v = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped) {
                // The clamp is tested on the moved position, so a fast step can't leave the
                // content past an end for a frame. Speed is dropped only on the axis that hit.
                const Vec2 clamp = CalculateOffset(position - before);
                position += clamp;
                if (clamp.x != 0.0f) velocity_.x = 0.0f;
                if (clamp.y != 0.0f) velocity_.y = 0.0f;
            }
            SetContentPosition(position);
        }
    }
    if (dragging_ && inertia && dt > 0.0f) {
        // The drag's speed, smoothed, carries the content on after release.
        const Vec2 moved = (ContentPosition() - dragReference_) / dt;
        // A frame of 1/60 s blends in about a sixth of the new speed. Holding the pointer still
        // drains the velocity, so a release after a pause doesn't fling.
        velocity_ = Vec2::Lerp(velocity_, moved, std::min(1.0f, dt * 10.0f));
    }
    dragReference_ = ContentPosition();
}

}  // namespace platform::ui
