/*
 * Tracks one stain's dirt and its reservations as separate state. Add does not release the
 * thrower's reserve, so the caller pairs it with RemoveReserve; otherwise the landed ball counts
 * twice in the after-grade.
 */
#include "game/Stain.h"

#include <algorithm>

namespace game {

void Stain::Reset(float maxGrade, float grade, int32_t colorIndex) {
    reserveList_.clear();
    maxGrade_ = maxGrade;
    grade_ = grade;
    colorIndex_ = colorIndex;
}

float Stain::GetAfterGrade(float teethStain) const {
    return grade_ + static_cast<float>(reserveList_.size()) * teethStain;
}

void Stain::AddReserve(int32_t throwerId) {
    if (std::find(reserveList_.begin(), reserveList_.end(), throwerId) == reserveList_.end())
        reserveList_.push_back(throwerId);
}

void Stain::RemoveReserve(int32_t throwerId) {
    const auto it = std::find(reserveList_.begin(), reserveList_.end(), throwerId);
    if (it != reserveList_.end()) reserveList_.erase(it);
}

void Stain::Add(float amount, int32_t colorIndex) {
    colorIndex_ = colorIndex;
    grade_ = std::min(grade_ + amount, maxGrade_);
}

// Cleaning more than is there ends at exactly 0, which Visible tests for.
void Stain::Clean(float amount) { grade_ = amount < grade_ ? grade_ - amount : 0.0f; }

float Stain::ColorMix(float grade) const {
    const float g = std::min(maxGrade_, grade);
    // Returns before the division when there is no dirt. With a maximum of 20, grade 5 gives 0.25
    // and grade 30 is capped to 1.
    if (grade < 0 || g <= 0) return -1.0f;
    return std::clamp(g / maxGrade_, 0.0f, 1.0f);
}

}  // namespace game
