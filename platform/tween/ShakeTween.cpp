/*
 * Draws a random path when the shake begins, then moves the value along it in straight lines.
 * Begin fills points_ around the value the getter returns and Apply only reads them, so Begin has
 * to run first.
 */
#include "platform/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Random.h"

namespace platform::tween {

ShakeTween::ShakeTween(Getter getter, Setter setter, double duration, Vec2 strength, int vibrato, float randomness,
                       bool fadeOut)
    : Tween(duration),
      getter_(std::move(getter)),
      setter_(std::move(setter)),
      strength_(strength),
      moves_(std::max(vibrato, 1)),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)),
      fadeOut_(fadeOut) {}

void ShakeTween::Begin() {
    const Vec2 start = getter_();
    Random& random = Random::Cosmetic();
    points_.clear();
    points_.reserve(static_cast<size_t>(moves_) + 2);
    points_.push_back(start);
    float angle = random.Range(0.0f, 360.0f);
    for (int i = 0; i < moves_; ++i) {
        if (i > 0) angle += 180.0f + random.Range(-randomness_, randomness_);
        // With fadeOut and four moves the sizes are 1, 0.75, 0.5 and 0.25.
        const float size = fadeOut_ ? static_cast<float>(moves_ - i) / static_cast<float>(moves_) : 1.0f;
        const float radians = angle * DegToRad;
        points_.push_back(start + Vec2{std::cos(radians) * strength_.x, std::sin(radians) * strength_.y} * size);
    }
    points_.push_back(start);
}

void ShakeTween::Apply(double loopPosition, int loopIndex) {
    const float t = Progress(loopPosition, loopIndex);
    const int segments = static_cast<int>(points_.size()) - 1;
    // Four moves give six points and five segments, so t = 0.5 gives x = 2.5, halfway from point 2
    // to point 3. An ease that overshoots is held at the ends, and the min below keeps t = 1 in
    // the last segment.
    const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    const int segment = std::min(static_cast<int>(x), segments - 1);
    setter_(Vec2::Lerp(points_[segment], points_[segment + 1], x - static_cast<float>(segment)));
}

}  // namespace platform::tween
