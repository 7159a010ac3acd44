#pragma once

#include "detection/FixedSizeQueue.h"

namespace BrushDetection {

// A windowed mean blended with the previous smoothed value. The first value fills the whole
// window, so a fresh smoother starts at that value instead of ramping up from zero.
class ValueSmoother {
public:
    static constexpr int MaxCapacity = 30;
    static constexpr float MaxInfluence = 0.99f;

    ValueSmoother(float pastInfluence, int capacity);

    void Add(float value);
    // Plain mean of the window, without the past influence; 0 when empty.
    float GetAverage() const;
    void Clear();

    float CurrentValue() const { return _currentValue; }
    float LastValue() const { return _lastValue; }
    int Count() const { return _queue.Count(); }
    float PastInfluence() const { return _pastInfluence; }
    int Capacity() const { return _capacity; }

private:
    float WindowMean() const;

    float _pastInfluence;
    int _capacity;
    FixedSizeQueue<float> _queue;
    float _currentValue = 0;
    float _pastAverage = 0;
    float _lastValue = 0;
};

struct SmoothedPoint {
    float x = 0;
    float y = 0;
};

// Two value smoothers with the same settings, one per axis.
class PointSmoother {
public:
    PointSmoother(float pastInfluence, int capacity) : _x(pastInfluence, capacity), _y(pastInfluence, capacity) {}
    void Add(float x, float y) {
        _x.Add(x);
        _y.Add(y);
    }
    void Clear() {
        _x.Clear();
        _y.Clear();
    }
    SmoothedPoint Smoothed() const { return {_x.CurrentValue(), _y.CurrentValue()}; }
    SmoothedPoint Raw() const { return {_x.LastValue(), _y.LastValue()}; }

private:
    ValueSmoother _x;
    ValueSmoother _y;
};

// Three value smoothers with the same settings, for a direction vector.
class D3Smoother {
public:
    D3Smoother(float pastInfluence, int capacity) : _x(pastInfluence, capacity), _y(pastInfluence, capacity), _z(pastInfluence, capacity) {}
    void Add(float x, float y, float z) {
        _x.Add(x);
        _y.Add(y);
        _z.Add(z);
    }
    void Clear() {
        _x.Clear();
        _y.Clear();
        _z.Clear();
    }
    float X() const { return _x.CurrentValue(); }
    float Y() const { return _y.CurrentValue(); }
    float Z() const { return _z.CurrentValue(); }

private:
    ValueSmoother _x;
    ValueSmoother _y;
    ValueSmoother _z;
};

}  // namespace BrushDetection
