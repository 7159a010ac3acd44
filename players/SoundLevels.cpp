/*
 * Turns slider values into whole levels, stores them in the shared global record and passes them
 * to the mixer, leaving the save to Close.
 */
#include "players/SoundLevels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace players {

SoundLevels::SoundLevels(core::GlobalData& global, Apply applyBgm, Apply applySe, std::function<void()> save)
    : global_(global), applyBgm_(std::move(applyBgm)), applySe_(std::move(applySe)), save_(std::move(save)) {}

int32_t SoundLevels::LevelFromSlider(float value) {
    // Clamping lets NaN through, and casting that to an integer is undefined. Infinities also give
    // 0, even the positive one.
    if (!std::isfinite(value)) return 0;
    const float floored = std::floor(std::clamp(value, 0.0f, static_cast<float>(core::GlobalData::MaxSoundLevel)));
    return static_cast<int32_t>(floored);
}

int32_t SoundLevels::BgmChanged(float value) {
    global_.bgm = LevelFromSlider(value);
    if (applyBgm_) applyBgm_(global_.bgm);
    return global_.bgm;
}

int32_t SoundLevels::SeChanged(float value) {
    global_.se = LevelFromSlider(value);
    if (applySe_) applySe_(global_.se);
    return global_.se;
}

void SoundLevels::Close() {
    if (save_) save_();
}

}  // namespace players
