/*
 * Shares 100 points of dirt equally among the stains and derives the clean ratio from what is
 * left. Until ResetStains runs, each stain has a maximum of 1 and no dirt, so the ratio reads 100.
 * The ratio and both picks use the after-grade, so they need the same grade per ball to agree.
 */
#include "game/StainField.h"

#include <algorithm>

#include "core/data/TableCheck.h"

namespace game {

platform::Result<StainField> StainField::Create(const std::vector<core::StainData>& rows) {
    TRY(core::TableCheck::StainTable(rows));
    StainField field(rows.size());
    for (Stain& stain : field.stains_) stain.Reset(1, 0, 0);
    return field;
}

float StainField::MarginX(float canvasWidth) const { return canvasWidth / static_cast<float>(stains_.size() - 1); }

// Five stains on a width of 800 are 200 apart, at -400, -200, 0, 200 and 400: the outer ones sit
// on the edges.
float StainField::StainX(size_t i, float canvasWidth) const {
    return MarginX(canvasWidth) * static_cast<float>(i) - canvasWidth * 0.5f;
}

void StainField::ResetStains(float startCleanRatio, platform::Random& random) {
    const float m = 100.0f / static_cast<float>(stains_.size());
    for (Stain& stain : stains_) stain.Reset(m, m, 0);
    // NaN or out-of-range ratios would never drain; the float grades of n stains may also add
    // up to a hair under 100, so the loop stops once nothing is left to clean.
    float c = std::clamp(startCleanRatio, 0.0f, 100.0f);
    // Negated so that NaN, which fails every comparison, leaves here as 0 does.
    if (!(c > 0)) return;
    const auto dirtLeft = [this] {
        return std::any_of(stains_.begin(), stains_.end(), [](const Stain& s) { return s.grade() > 0; });
    };
    while (c > 0 && dirtLeft()) {
        Stain& stain = stains_[static_cast<size_t>(random.Range(0, static_cast<int>(stains_.size())))];
        // With 10 stains a piece is at most 2, so a ratio of 5 goes as 2, 2 and 1 while the drawn
        // stains have enough dirt. Drawing a clean stain gives 0 and the loop draws again.
        const float a = std::min({stain.grade(), m / 5.0f, c});
        stain.Clean(a);
        c -= a;
    }
}

float StainField::CleanRatio(float teethStain) const {
    float sum = 0;
    for (const Stain& stain : stains_) sum += stain.GetAfterGrade(teethStain);
    return std::clamp(100.0f - sum, 0.0f, 100.0f);
}

// Collecting the matches first gives each an equal chance with a single draw; without a match
// nothing is drawn.
template <class Pred>
std::optional<size_t> StainField::PickWhere(platform::Random& random, Pred pred) const {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < stains_.size(); ++i)
        if (pred(stains_[i])) candidates.push_back(i);
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<size_t>(random.Range(0, static_cast<int>(candidates.size())))];
}

std::optional<size_t> StainField::PickThrowTarget(float teethStain, platform::Random& random) const {
    return PickWhere(random, [teethStain](const Stain& s) { return s.Addable(teethStain); });
}

std::optional<size_t> StainField::PickCleanTarget(float teethStain, platform::Random& random) const {
    return PickWhere(random, [teethStain](const Stain& s) { return s.Cleanable(teethStain); });
}

}  // namespace game
