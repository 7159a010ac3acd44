#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio/Backend.h"

namespace platform::audio {

// Mixes voices in software into interleaved stereo float frames at one output rate, resampling
// each clip by linear interpolation for its rate and pitch. Both back ends sound through it: the
// SDL one from the audio thread, the null one when a test advances time. The voice calls are made
// on the main thread; Render may run on any thread.
class VoiceMixer : public Backend {
public:
    explicit VoiceMixer(int outputRate);

    VoiceId Start(std::shared_ptr<const Clip> clip, const VoiceSettings& settings) override;
    void Update(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;

    // Overwrites `frames` stereo frames at `out` with the sum of the playing voices, clamped to
    // [-1, 1]. Voices that reach their end stop there.
    void Render(float* out, size_t frames);

    int OutputRate() const { return outputRate_; }
    // The settings of a playing voice.
    std::optional<VoiceSettings> Settings(VoiceId voice) const;
    size_t PlayingCount() const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const Clip> clip;
        VoiceSettings settings;
        double position = 0;  // in clip frames
        bool ended = false;
    };

    static void Mix(Voice& voice, float* out, size_t frames, int outputRate);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    const int outputRate_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

}  // namespace platform::audio
