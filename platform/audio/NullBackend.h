#pragma once

#include <string>
#include <vector>

#include "platform/audio/VoiceMixer.h"

namespace platform::audio {

// A back end without a device, for tests and machines without sound: voices advance only when
// told, and every start is recorded.
class NullBackend final : public VoiceMixer {
public:
    struct Play {
        VoiceId voice;
        std::string clip;
        VoiceSettings settings;
    };

    explicit NullBackend(int outputRate = 48000) : VoiceMixer(outputRate) {}

    VoiceId Start(std::shared_ptr<const Clip> clip, const VoiceSettings& settings) override;

    // Plays `seconds` of sound into nowhere, so voices move on and reach their ends.
    void Advance(double seconds);
    // Every start so far, oldest first.
    const std::vector<Play>& Played() const { return played_; }

private:
    std::vector<Play> played_;
    std::vector<float> scratch_;
};

}  // namespace platform::audio
