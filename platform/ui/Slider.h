#pragma once

#include <memory>

#include "platform/scene/Copyable.h"
#include "platform/scene/NodeRef.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace platform::ui {

// A value between minValue and maxValue, left to right, set by pressing or dragging along the
// slider (or its handleSlideArea when given). With wholeNumbers the value snaps to integers.
// The fill rect's right anchor and the handle's anchors follow the normalised value.
// onValueChanged fires only when the value really changes; SetValueWithoutNotify is silent.
class Slider : public scene::Copyable<Slider, Selectable> {
public:
    Signal<float> onValueChanged;
    scene::NodeRef<scene::Node> fillRect;
    scene::NodeRef<scene::Node> handleRect;
    scene::NodeRef<scene::Node> handleSlideArea;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // Changing the range or whole numbers re-clamps the value (and reports a change).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool on);

    float Value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    uint32_t HandledPointerEvents() const override {
        return Selectable::HandledPointerEvents() | PointerEvent::InitializePotentialDrag | PointerEvent::Drag;
    }
    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    void RemapReferences(const scene::CloneMap& map) override;

protected:
    void Awake() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace platform::ui
