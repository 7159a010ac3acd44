#pragma once

#include <optional>

#include "detection/ValueSmoother.h"

namespace BrushDetection {

// The stroke timer: while brushing is recognised with a non-zero speed, one stroke is due every
// 1 - _maxAttackSpeed seconds of brushing time. Fields are public tuning values with defaults.
class Brush {
public:
    static constexpr float IntervalTolerance = 1e-4f;

    float _minAttackSpeed = 0.2f;
    float _maxAttackSpeed = 0.8f;
    float ResetBrushTime = 1;
    float ShowHintTime = 3;
    float _influence = 0.5f;
    int _capacity = 4;

    // New stroke smoother from the tuning values, then Reset.
    void Init();
    void Reset();
    // Advances the brushing clock by one fixed step.
    void AdvanceClock(float stepSeconds) { _brushingTime += stepSeconds; }
    void UpdateNonZeroSpeed(float speed, float stepSeconds);
    bool IsAttackable();

    // 0 until Init has run.
    float SmoothedSpeed() const { return _brushSpeedSmoother ? _brushSpeedSmoother->CurrentValue() : 0.0f; }
    float BrushingTime() const { return _brushingTime; }

private:
    std::optional<ValueSmoother> _brushSpeedSmoother;
    float _brushingTime = 0;
    float _attackTime = 0;
    float _failBrushDetectionTime = 0;
    float _firstBrushSpeed = 0;
    bool _configureSmoother = false;
};

}  // namespace BrushDetection
