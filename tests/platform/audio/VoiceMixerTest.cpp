/*
 * Plays constant and ramp clips through a mixer with an output rate of 48000 and checks lengths,
 * sample values and which voices are still playing. Time is counted in rendered frames, so no
 * audio device or real clock matters. A frame is two interleaved floats: frame n sits at out[2n]
 * and out[2n + 1].
 */
#include "platform/audio/VoiceMixer.h"

#include <gtest/gtest.h>

#include "SoundBytes.h"

namespace platform::audio {
namespace {

// Frames rendered until the voice ends, in blocks of one frame.
size_t FramesUntilEnd(VoiceMixer& mixer, VoiceId voice, size_t limit) {
    float frame[2];
    size_t frames = 0;
    // The limit keeps a voice that does not end from hanging the test; the count returned is then
    // the limit itself.
    while (mixer.IsPlaying(voice) && frames < limit) {
        mixer.Render(frame, 1);
        ++frames;
    }
    return frames;
}

TEST(VoiceMixer, PitchScalesLengthAndRateIsConverted) {
    struct Case {
        int clipRate;
        float pitch;
        size_t expected;
    };
    // One second of clip at an output rate of 48000 frames per second.
    for (const Case& c : {Case{48000, 1.0f, 48000}, Case{48000, 1.2f, 40000}, Case{48000, 0.8f, 60000},
                          Case{24000, 1.0f, 48000}, Case{96000, 1.0f, 48000}, Case{22050, 1.2f, 40000}}) {
        VoiceMixer mixer(48000);
        const VoiceId voice =
            mixer.Start(testing::Constant("one", c.clipRate, static_cast<size_t>(c.clipRate)), {1.0f, c.pitch, false});
        const size_t frames = FramesUntilEnd(mixer, voice, 200000);
        // For 22050 at pitch 1.2 the clip advances 22050 * 1.2 / 48000 = 0.55125 samples a frame,
        // and 22050 / 0.55125 = 40000. One frame of slack allows for rounding at the end.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.expected), 1.0)
            << "rate " << c.clipRate << " pitch " << c.pitch;
    }
}

TEST(VoiceMixer, InterpolatesBetweenSamplesAndSumsVoicesWithGain) {
    VoiceMixer mixer(48000);
    auto ramp = Clip::Create("ramp", 48000, 1, {0, 6400, 12800, 19200}).value();  // 0, 0.195, 0.39, 0.586
    // At pitch 0.5 the three frames read the ramp at 0, 0.5 and 1.
    mixer.Start(ramp, {1.0f, 0.5f, false});
    mixer.Start(testing::Constant("dc", 48000, 100, 0.1f), {0.5f, 1.0f, false});
    float out[6];
    mixer.Render(out, 3);
    // Goes through the stored sample format, so the expected value carries the same rounding as
    // the clip.
    const float dc = 0.5f * Clip::SampleScale * float(Clip::ToSample(0.1f));
    EXPECT_FLOAT_EQ(out[0], 0.0f + dc);
    EXPECT_FLOAT_EQ(out[2], 3200 * Clip::SampleScale + dc);  // halfway between the first two
    EXPECT_FLOAT_EQ(out[4], 6400 * Clip::SampleScale + dc);
    EXPECT_FLOAT_EQ(out[1], out[0]);  // mono reaches both sides
}

TEST(VoiceMixer, LoopsUntilStoppedAndClampsTheSum) {
    VoiceMixer mixer(48000);
    auto loud = testing::Constant("loud", 48000, 10, 0.9f);
    const VoiceId a = mixer.Start(loud, {1.0f, 1.0f, true});
    mixer.Start(loud, {1.0f, 1.0f, true});
    std::vector<float> out(2 * 1000);
    mixer.Render(out.data(), 1000);
    EXPECT_TRUE(mixer.IsPlaying(a));
    // Two voices at 0.9 sum to 1.8, which is held at 1.0.
    EXPECT_FLOAT_EQ(out[1998], 1.0f);
    // Without looping, at most the ten frames of one pass remain, so 20 are enough to end this
    // voice.
    mixer.Update(a, {1.0f, 1.0f, false});
    mixer.Render(out.data(), 20);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_EQ(mixer.PlayingCount(), 1u);
}

}  // namespace
}  // namespace platform::audio
