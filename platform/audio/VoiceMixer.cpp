/*
 * Keeps a list of voices and sums them into stereo blocks on request. One mutex guards the list,
 * since Render may run on another thread than the calls that start, change and stop voices. Render
 * moves each voice forward and marks it ended when its clip runs out; the voice stays in the list
 * until a later Start sweeps it or Stop removes it.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

// Mix divides by the rate, so zero and negative values fall back to 48000.
VoiceMixer::VoiceMixer(int outputRate) : outputRate_(outputRate > 0 ? outputRate : 48000) {}

VoiceId VoiceMixer::Start(std::shared_ptr<const Clip> clip, const VoiceSettings& settings) {
    if (!clip) return 0;
    std::lock_guard lock(mutex_);
    // Ended voices are dropped here, on the main thread, so a clip is never freed by the audio thread.
    std::erase_if(voices_, [](const Voice& voice) { return voice.ended; });
    // Ids count up from 1, which leaves 0 to mean that nothing was started.
    const VoiceId id = nextId_++;
    voices_.push_back(Voice{id, std::move(clip), settings});
    return id;
}

void VoiceMixer::Update(VoiceId voice, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    // The position is left alone, so a playing voice carries on from where it is with the new
    // settings from the next Render.
    if (Voice* found = Find(voice); found && !found->ended) found->settings = settings;
}

void VoiceMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    // Once this returns, no Render mixes the voice any more. An unknown id removes nothing.
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool VoiceMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* found = Find(voice);
    return found && !found->ended;
}

std::optional<VoiceSettings> VoiceMixer::Settings(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* found = Find(voice);
    if (!found || found->ended) return std::nullopt;
    return found->settings;
}

size_t VoiceMixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

void VoiceMixer::Render(float* out, size_t frames) {
    // Mix adds to what is in the buffer, so it has to start from silence.
    std::fill(out, out + frames * 2, 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (Voice& voice : voices_)
            if (!voice.ended) Mix(voice, out, frames, outputRate_);
    }
    // Clamped after the sum, so voices of 0.8, 0.7 and -0.6 still give 0.9. The lock is already
    // released, as only the caller's buffer is touched.
    for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Adds one voice to the block and moves its position on. Render holds the mutex meanwhile and
// passes only voices that have not ended, so the position starts below the clip's length.
void VoiceMixer::Mix(Voice& voice, float* out, size_t frames, int outputRate) {
    const Clip& clip = *voice.clip;
    const int16_t* samples = clip.Samples().data();
    const size_t length = clip.Frames();
    const double end = static_cast<double>(length);
    // Clip frames per output frame: a 44100 Hz clip at 48000 Hz output moves 0.91875 at pitch 1
    // and 1.8375 at pitch 2.
    const double step = static_cast<double>(clip.SampleRate()) / outputRate * voice.settings.pitch;
    const float gain = voice.settings.gain * Clip::SampleScale;
    const bool loop = voice.settings.loop;
    const bool stereo = clip.Channels() == 2;
    double position = voice.position;

    for (size_t f = 0; f < frames; ++f) {
        const size_t i = static_cast<size_t>(position);
        // How far the position lies between frames i and j: at 2.25, i is 2 and t is 0.25, so
        // samples of 100 and 200 blend to 125.
        const float t = static_cast<float>(position - static_cast<double>(i));
        // Past the last frame a looping voice blends into its first frame; a single play holds
        // its last one.
        const size_t j = i + 1 < length ? i + 1 : (loop ? 0 : i);
        if (stereo) {
            const float l0 = samples[2 * i], l1 = samples[2 * j], r0 = samples[2 * i + 1], r1 = samples[2 * j + 1];
            const float l = l0 + (l1 - l0) * t;
            const float r = r0 + (r1 - r0) * t;
            out[2 * f] += gain * l;
            out[2 * f + 1] += gain * r;
        } else {
            const float s0 = samples[i], s1 = samples[j];
            const float s = gain * (s0 + (s1 - s0) * t);
            out[2 * f] += s;
            out[2 * f + 1] += s;
        }
        position += step;
        if (position >= end) {
            if (!loop) {
                // The rest of the block gets nothing more from this voice.
                voice.ended = true;
                break;
            }
            // A fast voice on a short clip can pass several loops in one step: with 3 frames,
            // position 2 and step 8 it reaches 10, and fmod brings it to 1. Subtracting the length
            // once would leave 7, past the samples.
            position = std::fmod(position, end);
        }
    }
    // Kept with its fraction, so the next block goes on without a jump.
    voice.position = position;
}

// The caller must hold the mutex, and may use the pointer only until the list changes or the lock
// is released.
VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) {
    for (Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::Find(VoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

}  // namespace platform::audio
