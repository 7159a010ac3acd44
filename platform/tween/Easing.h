#pragma once

#include <string_view>

#include "platform/base/Result.h"

namespace platform::tween {

// The easing curves a tween can follow. Each maps progress t in [0, 1] to an eased progress that
// starts at 0 and ends at 1 (the Back and Elastic curves overshoot in between).
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,
    OutBack,
    InExpo,
    OutExpo,
    OutElastic,
    OutBounce,
};

// The curve of every tween that is not given one: OutQuad (fast start, gentle stop), which suits
// the interface's slide and scale-in motions. Sequences themselves run on linear time; their
// children ease on their own.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// Pure easing functions, looked up by curve or by name.
class Easing {
public:
    // Overshoot of InBack and OutBack: the classic 1.70158, about a 10 % swing past the ends.
    static constexpr float DefaultOvershoot = 1.70158f;
    // OutElastic amplitude: how far the first swing may reach; amplitudes below 1 act as 1, so
    // the curve always starts its swings from the end value.
    static constexpr float DefaultAmplitude = 1.0f;
    // OutElastic period as a fraction of the duration: smaller values swing faster.
    static constexpr float DefaultPeriod = 0.3f;

    // Eased progress of t (clamped to [0, 1]). `overshootOrAmplitude` is the Back overshoot or
    // the Elastic amplitude; `period` is used by OutElastic only. Non-positive `period` means
    // DefaultPeriod.
    static float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);
    static float Evaluate(Ease ease, float t);

    // The curve's own default for the overshoot/amplitude argument.
    static float DefaultParameter(Ease ease);

    // "OutBack" -> Ease::OutBack. Unknown names are an error naming the text.
    static Result<Ease> FromName(std::string_view name);
    static std::string_view Name(Ease ease);
};

}  // namespace platform::tween
