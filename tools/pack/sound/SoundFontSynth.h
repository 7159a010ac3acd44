#pragma once

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "tools/pack/sound/AudioBuffer.h"
#include "tools/pack/sound/Score.h"

namespace tools::pack::sound {

// A General MIDI soundfont loaded into one libfluidsynth synthesiser at one sample rate.
// Not shared between threads: each render worker owns its own.
class SoundFontSynth {
public:
    static platform::Result<std::unique_ptr<SoundFontSynth>> Load(const std::string& soundfont, int rate);
    ~SoundFontSynth();
    SoundFontSynth(const SoundFontSynth&) = delete;
    SoundFontSynth& operator=(const SoundFontSynth&) = delete;

    int Rate() const { return rate_; }

    // Plays the performance from silence and renders its length plus `tailSeconds` of ring-out.
    AudioBuffer Render(const Performance& performance, double tailSeconds);

private:
    struct Loaded;
    SoundFontSynth(std::unique_ptr<Loaded> loaded, int rate);

    std::unique_ptr<Loaded> loaded_;
    int rate_;
};

}  // namespace tools::pack::sound
