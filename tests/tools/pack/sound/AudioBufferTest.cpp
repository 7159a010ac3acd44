#include "tools/pack/sound/AudioBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"

namespace tools::pack::sound {
namespace {

constexpr int Rate = 8000;

// A struck tone: starts at frame `start`, decays over `seconds`, identical in both channels.
AudioBuffer Tone(size_t frames, size_t start, double hz, double seconds) {
    AudioBuffer buffer(Rate, frames);
    for (size_t f = start; f < frames; ++f) {
        const double t = static_cast<double>(f - start) / Rate;
        const float s = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * t) * std::exp(-t / seconds));
        buffer.samples[2 * f] = buffer.samples[2 * f + 1] = s;
    }
    return buffer;
}

TEST(AudioBufferTest, FoldTailMakesTheLoopRunOnAsOnePerformance) {
    // A note struck 0.1 s before the end of a 1 s loop rings for well past the loop.
    const size_t loop = Rate;
    AudioBuffer rendered = Tone(loop * 2, loop - Rate / 10, 440.0, 0.3);
    AudioBuffer cut = rendered;
    cut.samples.resize(loop * 2);
    FoldTail(rendered, loop);
    ASSERT_EQ(rendered.Frames(), loop);

    // Played twice over, the folded loop is continuous; the plainly cut one steps from the
    // ringing note to nothing.
    auto wrapJump = [&](const AudioBuffer& b) { return std::fabs(b.samples[0] - b.samples[2 * (loop - 1)]); };
    const double step = 0.5 * 2 * M_PI * 440.0 / Rate;  // the largest sample-to-sample change of the tone
    EXPECT_LE(wrapJump(rendered), step);
    EXPECT_GT(wrapJump(cut), 0.05);
}

// A folded loop stored as Ogg Vorbis decodes to exactly its frames, still continuous across its
// seam, and the same loop always gives the same bytes.
TEST(AudioBufferTest, VorbisKeepsALoopExactlyOnePassAndItsSeamClean) {
    for (const int rate : {32000, 48000}) {
        SCOPED_TRACE(rate);
        const size_t loop = size_t(rate) * 3 / 2 + 7;  // not a whole number of codec blocks
        AudioBuffer rendered(rate, loop * 2);
        for (size_t f = 0; f < rendered.Frames(); ++f) {
            const double t = static_cast<double>(f) / rate;
            const float s = static_cast<float>(0.4 * std::sin(2 * M_PI * 220.0 * t) * std::exp(-t / 2.0));
            rendered.samples[2 * f] = s;
            rendered.samples[2 * f + 1] = -s;
        }
        FoldTail(rendered, loop);
        const std::string bytes = EncodeVorbis(rendered, 0.4f);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, EncodeVorbis(rendered, 0.4f));
        EXPECT_LT(bytes.size(), loop * 4 / 5);  // well under 16-bit PCM's four bytes a frame
        auto clip = platform::audio::Clip::Decode("loop", std::span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                    bytes.size()));
        ASSERT_TRUE(clip) << clip.error();
        ASSERT_EQ((*clip)->Frames(), loop);
        EXPECT_EQ((*clip)->SampleRate(), rate);
        std::vector<float> s((*clip)->Samples().size());
        for (size_t i = 0; i < s.size(); ++i) s[i] = (*clip)->Sample(i);
        for (size_t c = 0; c < 2; ++c) {
            // The step from the last sample to the first is the one the folded loop takes.
            const float seam = std::fabs(rendered.samples[c] - rendered.samples[2 * (loop - 1) + c]);
            EXPECT_NEAR(std::fabs(s[c] - s[2 * (loop - 1) + c]), seam, 0.03) << "channel " << c;
            // Close to what went in, at the seam and in the middle.
            for (size_t f : {size_t(0), loop / 2, loop - 1})
                EXPECT_NEAR(s[2 * f + c], rendered.samples[2 * f + c], 0.03) << "frame " << f;
        }
    }
}

TEST(AudioBufferTest, FoldTailWrapsATailLongerThanTheLoop) {
    AudioBuffer buffer(Rate, 10);
    for (size_t f = 0; f < 10; ++f) buffer.samples[2 * f] = 1.0f;
    FoldTail(buffer, 3);
    ASSERT_EQ(buffer.Frames(), 3u);
    EXPECT_FLOAT_EQ(buffer.samples[0], 4.0f);  // frames 0, 3, 6, 9
    EXPECT_FLOAT_EQ(buffer.samples[2], 3.0f);
    EXPECT_FLOAT_EQ(buffer.samples[4], 3.0f);
}

TEST(AudioBufferTest, TrimTailDropsSilenceAndEndsAtZero) {
    AudioBuffer buffer = Tone(Rate, 0, 300.0, 0.05);  // inaudible long before its end
    TrimTail(buffer, 1e-3f, 0.004);
    EXPECT_LT(buffer.Frames(), static_cast<size_t>(Rate) / 2);
    EXPECT_GT(buffer.Frames(), static_cast<size_t>(Rate) / 10);
    EXPECT_NEAR(buffer.samples.back(), 0.0f, 1e-6f);
}

TEST(AudioBufferTest, NormaliseReachesThePeakUnlessThatIsTooLoud) {
    AudioBuffer quiet = Tone(Rate, 0, 440.0, 10.0);
    for (float& s : quiet.samples) s *= 0.1f;
    Normalise(quiet, 0.9f, 1.0f);
    EXPECT_NEAR(Peak(quiet), 0.9f, 1e-4f);

    AudioBuffer dense = Tone(Rate, 0, 440.0, 10.0);
    Normalise(dense, 0.9f, 0.2f);
    EXPECT_NEAR(Rms(dense), 0.2f, 1e-3f);
    EXPECT_LT(Peak(dense), 0.9f);

    AudioBuffer silent(Rate, 100);
    Normalise(silent, 0.9f, 0.2f);
    EXPECT_EQ(Peak(silent), 0.0f);
}

TEST(AudioBufferTest, WavBytesDecodeToTheSameSamples) {
    AudioBuffer buffer = Tone(200, 0, 440.0, 1.0);
    buffer.samples[1] = 2.0f;  // beyond full scale: clipped, not wrapped
    const std::string bytes = EncodeWav16(buffer);
    auto clip =
        platform::audio::Clip::Decode("tone", std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ((*clip)->SampleRate(), Rate);
    EXPECT_EQ((*clip)->Channels(), 2);
    ASSERT_EQ((*clip)->Frames(), 200u);
    EXPECT_NEAR((*clip)->Sample(1), 1.0f, 1e-3f);
    for (size_t i = 2; i < buffer.samples.size(); ++i) EXPECT_NEAR((*clip)->Sample(i), buffer.samples[i], 1e-4f);
}

}  // namespace
}  // namespace tools::pack::sound
