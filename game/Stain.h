#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// One stain on the teeth as plain data: its dirt, the throwers whose balls are on the way to it,
// and the colour index of the last ball that landed. A ball in the air already counts against
// the stain (after-grade), so the clean ratio drops when a throw starts.
class Stain {
public:
    void Reset(float maxGrade, float grade, int32_t colorIndex);

    // grade + reserved throwers x the grade one ball adds.
    float GetAfterGrade(float teethStain) const;
    bool Addable(float teethStain) const { return GetAfterGrade(teethStain) < maxGrade_; }
    bool Cleanable(float teethStain) const { return GetAfterGrade(teethStain) > 0; }

    // Each thrower at most once.
    void AddReserve(int32_t throwerId);
    void RemoveReserve(int32_t throwerId);

    void Add(float amount, int32_t colorIndex);
    void Clean(float amount);

    // Position between the almost-clean and the full colour for a grade, 0 to 1; negative when
    // the stain is invisible (fully transparent) at that grade.
    float ColorMix(float grade) const;
    // Uniform scale of the stain picture: 0.4 + 0.6 x grade / maxGrade.
    float Scale() const { return 0.4f + 0.6f * grade_ / maxGrade_; }
    bool Visible() const { return grade_ > 0; }

    float grade() const { return grade_; }
    float maxGrade() const { return maxGrade_; }
    int32_t colorIndex() const { return colorIndex_; }
    size_t ReserveCount() const { return reserveList_.size(); }

private:
    std::vector<int32_t> reserveList_;
    float grade_ = 0;
    float maxGrade_ = 1;
    int32_t colorIndex_ = 0;
};

}  // namespace game
