#include "detection/Brush.h"

namespace BrushDetection {

void Brush::Init() {
    _brushSpeedSmoother.emplace(_influence, _capacity);
    Reset();
}

void Brush::Reset() {
    _brushingTime = 0;
    _attackTime = 0;
    _firstBrushSpeed = 0;
    _configureSmoother = false;
    if (_brushSpeedSmoother) _brushSpeedSmoother->Clear();
}

void Brush::UpdateNonZeroSpeed(float speed, float stepSeconds) {
    if (!_brushSpeedSmoother) Init();
    if (speed != 0) {
        if (!_configureSmoother) {
            _brushSpeedSmoother->Add(speed);
            _configureSmoother = true;
        }
        _brushSpeedSmoother->Add(speed);
        _failBrushDetectionTime = 0;
        return;
    }
    _failBrushDetectionTime += stepSeconds;
    // Reset keeps the failure time, so every further step without speed resets again.
    if (_failBrushDetectionTime > ShowHintTime) Reset();
    if (_failBrushDetectionTime > ResetBrushTime) Reset();
}

bool Brush::IsAttackable() {
    float interval = 1 - _maxAttackSpeed;
    if (_minAttackSpeed < _maxAttackSpeed && _firstBrushSpeed == 0) {
        _firstBrushSpeed = SmoothedSpeed();
        if (_firstBrushSpeed != 0) {
            // The first check of a run restarts the clock, so a stroke never fires at once.
            _brushingTime = 0;
            _attackTime = 0;
            interval = 1 - _minAttackSpeed;
        }
    }
    // Fixed steps add up in single precision: ten steps of 0.02 s come to a hair under 0.2 s,
    // which would make every stroke wait an extra step.
    if (_brushingTime - _attackTime >= interval - IntervalTolerance) {
        _attackTime = _brushingTime;
        return true;
    }
    return false;
}

}  // namespace BrushDetection
