#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

#include "platform/base/Result.h"
#include "tools/pack/sound/AudioBuffer.h"
#include "tools/pack/sound/SoundFontSynth.h"

namespace tools::pack::sound {

// Gives the soundfont synthesiser for a rate, loading it on first use (most effects need none).
using SynthSource = std::function<platform::Result<SoundFontSynth*>(int rate)>;

// Renders a sound effect recipe: synthesised layers (oscillators and noise with pitch sweeps,
// envelopes, filters, vibrato, repeats) and notes on soundfont instruments, mixed in stereo.
// A recipe with "loop" (seconds) comes back exactly that long with its ring-out folded onto the
// head; otherwise the near-silent end is trimmed. `seed` makes noise and random repeats
// reproducible per sound.
platform::Result<AudioBuffer> RenderEffect(const nlohmann::json& recipe, int rate, uint64_t seed,
                                           const SynthSource& synths);

}  // namespace tools::pack::sound
