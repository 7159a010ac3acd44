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
    PointSmoother(float pastInfluence, int capacity) : x_(pastInfluence, capacity), y_(pastInfluence, capacity) {}
    void Add(float x, float y) {
        x_.Add(x);
        y_.Add(y);
    }
    void Clear() {
        x_.Clear();
        y_.Clear();
    }
    SmoothedPoint Smoothed() const { return {x_.CurrentValue(), y_.CurrentValue()}; }
    SmoothedPoint Raw() const { return {x_.LastValue(), y_.LastValue()}; }

private:
    ValueSmoother x_;
    ValueSmoother y_;
};

// Three value smoothers with the same settings, for a direction vector.
class D3Smoother {
public:
    D3Smoother(float pastInfluence, int capacity)
        : x_(pastInfluence, capacity), y_(pastInfluence, capacity), z_(pastInfluence, capacity) {}
    void Add(float x, float y, float z) {
        x_.Add(x);
        y_.Add(y);
        z_.Add(z);
    }
    void Clear() {
        x_.Clear();
        y_.Clear();
        z_.Clear();
    }
    float X() const { return x_.CurrentValue(); }
    float Y() const { return y_.CurrentValue(); }
    float Z() const { return z_.CurrentValue(); }

private:
    ValueSmoother x_;
    ValueSmoother y_;
    ValueSmoother z_;
};

}  // namespace BrushDetection
