/*
 * Smooths a stream of values by averaging a window and blending that mean with the previous
 * result, which Add carries over in _pastAverage.
 */
#include "detection/ValueSmoother.h"

#include <algorithm>

namespace BrushDetection {

// _queue is sized from the clamped _capacity, which must therefore stay declared before it.
ValueSmoother::ValueSmoother(float pastInfluence, int capacity)
    : _pastInfluence(std::clamp(pastInfluence, 0.0f, MaxInfluence)),
      _capacity(std::clamp(capacity, 0, MaxCapacity)),
      _queue(_capacity) {}

float ValueSmoother::WindowMean() const {
    if (_queue.Empty()) return 0;
    float sum = 0;
    for (float v : _queue) sum += v;
    return sum / static_cast<float>(_queue.Count());
}

void ValueSmoother::Add(float value) {
    if (_queue.Empty()) {
        for (int i = 0; i < _capacity; ++i) _queue.Enqueue(value);
        _lastValue = value;
        _pastAverage = value;
    } else {
        _queue.Enqueue(value);
        _lastValue = value;
    }
    // A zero-sized window keeps nothing: the smoother then follows the last value.
    const float mean = _queue.Empty() ? value : WindowMean();
    // With an influence of 0.5, a mean of 15 and a past average of 10 give 12.5.
    _currentValue = mean * (1 - _pastInfluence) + _pastInfluence * _pastAverage;
    _pastAverage = _currentValue;
}

float ValueSmoother::GetAverage() const { return WindowMean(); }

void ValueSmoother::Clear() {
    _queue.Clear();
    _currentValue = 0;
    _lastValue = 0;
    _pastAverage = 0;
}

}  // namespace BrushDetection
