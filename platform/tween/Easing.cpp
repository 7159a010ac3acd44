/*
 * Turns a tween's linear progress into eased progress and maps curves to and from their names. The
 * full Evaluate clamps t and picks the formula, and the short one supplies the curve's defaults
 * first. The parameter p is the overshoot of the back curves and the amplitude of OutElastic; the
 * other curves ignore it.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace platform::tween {
namespace {

// Both name lookups search this table. A curve left out cannot be read by name, and Name reports
// it as "Linear".
constexpr std::array<std::pair<Ease, std::string_view>, 10> Names{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::OutBounce, "OutBounce"},
}};

// Four arcs of one parabola that meet at height 1. At t = 2/d the second gives k * (0.5/d)^2 +
// 0.75 = 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

float OutElastic(float t, float amplitude, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
    float shift;
    // Below 1 the arcsine would have no real value, so the amplitude is raised to 1, where a
    // quarter period is the matching shift. Either shift makes the sine -1/amplitude at t = 0, so
    // the curve starts at 0.
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        shift = period / 4.0f;
    } else {
        shift = period / twoPi * std::asin(1.0f / amplitude);
    }
    return amplitude * std::exp2(-10.0f * t) * std::sin((t - shift) * twoPi / period) + 1.0f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t, float p, float period) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        // Dips below 0 before rising: with p = 1.5 and t = 0.5 it gives 0.25 * (1.25 - 1.5) =
        // -0.0625.
        case Ease::InBack: return t * t * ((p + 1.0f) * t - p);
        case Ease::OutBack: {
            // InBack turned around, 1 - InBack(1 - t), so the overshoot comes at the end and goes
            // above 1.
            const float u = t - 1.0f;
            return u * u * ((p + 1.0f) * u + p) + 1.0f;
        }
        // The exponential curves are pinned to their ends: the raw formula misses 0 (or 1) by
        // about 0.001, which would leave a visible offset at the start (or end).
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
        // The period is a divisor in the sine, so zero and negative values fall back to the
        // default.
        case Ease::OutElastic: return OutElastic(t, p, period > 0.0f ? period : DefaultPeriod);
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

float Easing::Evaluate(Ease ease, float t) { return Evaluate(ease, t, DefaultParameter(ease), DefaultPeriod); }

float Easing::DefaultParameter(Ease ease) { return ease == Ease::OutElastic ? DefaultAmplitude : DefaultOvershoot; }

Result<Ease> Easing::FromName(std::string_view name) {
    // The match is exact, including case: "outquad" returns the error.
    for (const auto& [ease, text] : Names)
        if (text == name) return ease;
    return Error{"unknown easing \"" + std::string(name) + "\""};
}

std::string_view Easing::Name(Ease ease) {
    for (const auto& [value, text] : Names)
        if (value == ease) return text;
    return "Linear";
}

}  // namespace platform::tween
