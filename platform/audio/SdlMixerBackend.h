#pragma once

#include <memory>

#include "platform/audio/VoiceMixer.h"
#include "platform/base/Result.h"

namespace platform::audio {

// Sounds through the audio device opened by SDL2_mixer. The voices are mixed in software (see
// VoiceMixer) and handed to SDL2_mixer as its music stream, which leaves per-voice pitch and
// live gain changes exact. One instance at a time, as SDL2_mixer has one device.
class SdlMixerBackend final : public VoiceMixer {
public:
    static constexpr int OutputRate = 48000;

    // Fails when no audio device opens (no sound hardware, or another instance is open).
    static Result<std::unique_ptr<SdlMixerBackend>> Create();
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

private:
    SdlMixerBackend() : VoiceMixer(OutputRate) {}
    static void Feed(void* self, unsigned char* stream, int bytes);
};

}  // namespace platform::audio
