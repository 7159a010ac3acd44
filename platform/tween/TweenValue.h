#pragma once

#include "platform/base/Math.h"

namespace platform::tween {

// The arithmetic a value tween needs, for each value type it animates: float, Vec2, Vec3 and
// Color. Interpolation is not clamped, so overshooting curves (OutBack, OutElastic) overshoot
// the value too.
struct TweenValue {
    static float Lerp(float a, float b, float t) { return platform::Lerp(a, b, t); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
    static Color Lerp(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

    static float Add(float a, float b) { return a + b; }
    static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
    static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

    static float Scale(float v, float s) { return v * s; }
    static Vec2 Scale(Vec2 v, float s) { return v * s; }
    static Vec3 Scale(Vec3 v, float s) { return v * s; }
};

}  // namespace platform::tween
