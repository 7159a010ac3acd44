/*
 * Maps a value in a range to a fraction that places the fill and handle, and maps the pointer back
 * to a value. Presses and drags go through SetFromPointer and SetNormalizedValue, while range
 * changes clamp the current value again through Set. Listeners hear only of values that really
 * changed.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/scene/Node.h"

namespace platform::ui {

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Slider::RemapReferences(const scene::CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect.Remap(map);
    handleRect.Remap(map);
    handleSlideArea.Remap(map);
}

// Even if the value survives the new range, its fraction may not: 5 is halfway in 0 to 10 but a
// quarter of the way in 0 to 20, so the visuals are updated too.
void Slider::SetMinValue(float value) {
    minValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

// The ends may be given in either order. NaN and both infinities become the lower end.
float Slider::ClampValue(float value) const {
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    if (!std::isfinite(value)) value = low;
    value = std::clamp(value, low, high);
    if (wholeNumbers_) value = std::round(value);
    return value;
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    if (clamped == value_) {
        UpdateVisuals();
        return;
    }
    // The value and visuals are settled before listeners run, so a listener that reads the slider
    // sees the new state.
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

// Equal ends would divide by zero. A reversed range works: 2.5 between 10 and 0 gives 0.75.
float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float value) { SetValue(Lerp(minValue_, maxValue_, Clamp01(value))); }

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (scene::Node* fill = fillRect.Get()) {
        fill->Rect().anchorMin.x = 0.0f;
        fill->Rect().anchorMax.x = t;
    }
    if (scene::Node* handle = handleRect.Get()) {
        handle->Rect().anchorMin.x = t;
        handle->Rect().anchorMax.x = t;
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    const scene::Node* area = handleSlideArea.Get();
    if (area == nullptr) area = &GetNode();
    Vec2 local;
    if (!data.ToLocal(*area, local)) return;
    const Rect rect = area->Rect().LocalRect();
    if (rect.width <= 0.0f) return;
    // In an area 200 wide whose left edge is at -50, a pointer at local x 0 gives 0.25. Points
    // outside the area are clamped to the ends.
    SetNormalizedValue((local.x - rect.x) / rect.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base call must come first, as it records the press that OnDrag checks through IsHeld.
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
    // IsHeld stays true when the pointer leaves the control, so the drag goes on outside it.
    if (IsInteractable() && IsHeld()) SetFromPointer(data);
}

}  // namespace platform::ui
