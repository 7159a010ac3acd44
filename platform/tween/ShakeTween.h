#pragma once

#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/tween/Tween.h"

namespace platform::tween {

// Shakes a 2D position around where it was: it darts to `vibrato` random points near the
// start, each roughly opposite the previous one, and comes back to the start at the end.
// - strength: the largest offset on each axis.
// - randomness in [0, 180] degrees: how far each dart may turn away from straight back.
// - fadeOut: the darts shrink towards the end (otherwise all are at full strength).
// The points are drawn from the cosmetic random stream when the shake begins.
class ShakeTween final : public Tween {
public:
    using Getter = std::function<Vec2()>;
    using Setter = std::function<void(const Vec2&)>;

    ShakeTween(Getter getter, Setter setter, double duration, Vec2 strength, int vibrato, float randomness,
               bool fadeOut);

    const std::vector<Vec2>& Points() const { return points_; }

protected:
    void Begin() override;
    void Apply(double loopPosition, int loopIndex) override;

private:
    Getter getter_;
    Setter setter_;
    Vec2 strength_;
    int moves_;
    float randomness_;
    bool fadeOut_;
    // Start, the darts, and the start again.
    std::vector<Vec2> points_;
};

}  // namespace platform::tween
