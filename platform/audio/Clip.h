#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace platform::audio {

// Decoded sound: signed 16-bit samples, interleaved when stereo, at the file's own sample rate.
// Sixteen bits are what the files were made from and what the device plays, at half the memory
// of floats: a session holds minutes of music. Immutable once made, so a player keeps playing it
// safely after its library released it.
class Clip {
public:
    // Samples must be a whole number of frames, mono or stereo, and at least one frame long
    // (a clip without frames could never finish a loop).
    static Result<std::shared_ptr<const Clip>> Create(std::string name, int sampleRate, int channels,
                                                      std::vector<int16_t> samples);
    // A sample as a float of -1 up to 1, as SDL converts 16-bit sound.
    static constexpr float SampleScale = 1.0f / 32768.0f;
    // A float sample in 16 bits, rounded and held within their range.
    static int16_t ToSample(float value);
    // Decodes a WAV (PCM, float, ADPCM, a-law, mu-law) or an Ogg Vorbis file. More than two
    // channels are mixed down.
    static Result<std::shared_ptr<const Clip>> Decode(std::string name, std::span<const uint8_t> bytes);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    size_t Frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    double DurationSeconds() const { return static_cast<double>(Frames()) / sampleRate_; }
    const std::vector<int16_t>& Samples() const { return samples_; }
    float Sample(size_t index) const { return float(samples_[index]) * SampleScale; }

private:
    Clip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
        : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace platform::audio
