/*
 * Renders voices into a scratch buffer that nobody hears, and logs each start that got a voice.
 */
#include "platform/audio/NullBackend.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

VoiceId NullBackend::Start(std::shared_ptr<const Clip> clip, const VoiceSettings& settings) {
    // Taken now because the clip is moved away on the next line.
    const std::string name = clip ? clip->Name() : std::string();
    const VoiceId voice = VoiceMixer::Start(std::move(clip), settings);
    if (voice != 0) played_.push_back(Play{voice, name, settings});
    return voice;
}

void NullBackend::Advance(double seconds) {
    constexpr size_t BlockFrames = 4096;
    // At 48000 Hz, 0.1 seconds is 4800 frames, rendered as blocks of 4096 and 704. Negative time
    // renders nothing.
    size_t frames = static_cast<size_t>(std::llround(std::max(seconds, 0.0) * OutputRate()));
    scratch_.resize(BlockFrames * 2);
    while (frames > 0) {
        const size_t block = std::min(frames, BlockFrames);
        Render(scratch_.data(), block);
        frames -= block;
    }
}

}  // namespace platform::audio
