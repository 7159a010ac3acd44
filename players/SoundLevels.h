#pragma once

#include <cstdint>
#include <functional>

#include "core/data/GlobalData.h"

namespace players {

// The sound-level panel's rules: a slider move takes effect on the mixer at once, the stored
// levels are written only when the panel closes.
class SoundLevels {
public:
    using Apply = std::function<void(int32_t level)>;

    // Mixer setters (music, effects) and the save-file writer.
    SoundLevels(core::GlobalData& global, Apply applyBgm, Apply applySe, std::function<void()> save);

    // The whole level below the slider's value, kept inside 0 to MaxSoundLevel.
    static int32_t LevelFromSlider(float value);

    // Each returns the level now shown in the number label.
    int32_t BgmChanged(float value);
    int32_t SeChanged(float value);
    // OK or Back on the panel.
    void Close();

private:
    core::GlobalData& global_;
    Apply applyBgm_;
    Apply applySe_;
    std::function<void()> save_;
};

}  // namespace players
