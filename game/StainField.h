#pragma once

#include <optional>
#include <vector>

#include "core/data/StainData.h"
#include "game/Stain.h"
#include "platform/base/Random.h"
#include "platform/base/Result.h"

namespace game {

// The row of stains on the teeth and the clean ratio they add up to. Grades of all stains sum
// to at most 100, so a fully dirty mouth reads 0 and a clean one 100.
class StainField {
public:
    // One stain per table row; the table needs at least two rows because the stains are spread
    // across the width by their count minus one.
    static platform::Result<StainField> Create(const std::vector<core::StainData>& rows);

    // x of stain i on a canvas of the given width (centred on 0).
    float StainX(size_t i, float canvasWidth) const;
    // Horizontal grid step of the enemies' home positions.
    float MarginX(float canvasWidth) const;

    // All stains full, reserves cleared, then `startCleanRatio` grades cleaned from random
    // stains in pieces of at most a fifth of a stain. The ratio is kept to 0..100, and cleaning
    // stops when no dirt is left, so it always ends.
    void ResetStains(float startCleanRatio, platform::Random& random);

    // clamp(100 - sum of after-grades, 0, 100).
    float CleanRatio(float teethStain) const;

    // A random stain that can take a ball (after-grade below full); none when all are full.
    std::optional<size_t> PickThrowTarget(float teethStain, platform::Random& random) const;
    // A random stain a stroke can work on (after-grade above 0); none when the teeth are clean.
    std::optional<size_t> PickCleanTarget(float teethStain, platform::Random& random) const;

    std::vector<Stain>& stains() { return stains_; }
    const std::vector<Stain>& stains() const { return stains_; }

private:
    explicit StainField(size_t count) : stains_(count) {}
    template <class Pred>
    std::optional<size_t> PickWhere(platform::Random& random, Pred pred) const;

    std::vector<Stain> stains_;
};

}  // namespace game
