#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/Clip.h"

namespace platform::audio {

// Identifies one playing instance of a clip; 0 is never a voice.
using VoiceId = uint64_t;

// What a voice plays with. Gain is the final linear factor (player volume times group gain);
// pitch 1 is the clip's own speed and also scales its length.
struct VoiceSettings {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
};

// Where voices sound. The mixer and its players drive it from the main thread.
class Backend {
public:
    virtual ~Backend() = default;

    virtual VoiceId Start(std::shared_ptr<const Clip> clip, const VoiceSettings& settings) = 0;
    // Changes a playing voice in place; an ended or unknown voice is left alone.
    virtual void Update(VoiceId voice, const VoiceSettings& settings) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
};

}  // namespace platform::audio
