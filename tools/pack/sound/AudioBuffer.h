#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tools::pack::sound {

// Interleaved stereo float samples at one rate: what every sound is rendered into before it
// is finished and written as a WAV.
struct AudioBuffer {
    int rate = 48000;
    std::vector<float> samples;  // left, right, left, right, ...

    AudioBuffer() = default;
    AudioBuffer(int sampleRate, size_t frames) : rate(sampleRate), samples(frames * 2, 0.0f) {}

    size_t Frames() const { return samples.size() / 2; }
    size_t FrameAt(double seconds) const;
    double Seconds() const { return static_cast<double>(Frames()) / rate; }

    // Adds `other` (same rate) starting at `frame`, growing this buffer when it runs past the end.
    void MixIn(const AudioBuffer& other, size_t frame, float gain = 1.0f);
};

// A loop is rendered one pass long plus the ring-out of its last notes. Played on repeat, that
// ring-out sounds over the start of the next pass, so it is added onto the head and the buffer
// cut to exactly one pass: the last sample then runs into the first as in one long performance.
void FoldTail(AudioBuffer& buffer, size_t loopFrames);

// A single-shot sound: drops the near-silent end and fades the last few milliseconds to zero so
// the clip never stops on a step.
void TrimTail(AudioBuffer& buffer, float silence, double fadeSeconds);

// Scales so the loudest sample reaches `peak`, but never louder than `maxRms` on average; a
// silent buffer stays silent.
void Normalise(AudioBuffer& buffer, float peak, float maxRms);

float Peak(const AudioBuffer& buffer);
float Rms(const AudioBuffer& buffer);

// 16-bit PCM stereo RIFF/WAVE bytes, rounded with clipping.
std::string EncodeWav16(const AudioBuffer& buffer);

// Ogg Vorbis stereo bytes at a VBR quality of -0.1 to 1 (0.4 is about 110 kbit/s at 32 kHz),
// holding exactly the buffer's frames (the decoder returns as many), so a loop stays one pass
// long. The same buffer always gives the same bytes. Empty when the encoder refuses the rate.
std::string EncodeVorbis(const AudioBuffer& buffer, float quality);

}  // namespace tools::pack::sound
