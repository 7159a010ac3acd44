/*
 * Tests turning WAV and Ogg Vorbis bytes, built in memory, into 16-bit clips. WAV samples must
 * come through exactly, while Vorbis is lossy and is compared with a tolerance. Broken or
 * unplayable input must give an error result from both Decode and Create.
 */
#include "platform/audio/Clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SoundBytes.h"

namespace platform::audio {
namespace {

using testing::Vorbis;
using testing::Wav16;

TEST(Clip, DecodesMonoAndStereoWavAsTheyAre) {
    Result<std::shared_ptr<const Clip>> mono = Clip::Decode("mono", Wav16(22050, 1, {0, 16384, -32768, 32767}));
    ASSERT_TRUE(mono.ok()) << mono.error();
    EXPECT_EQ((*mono)->Name(), "mono");
    EXPECT_EQ((*mono)->SampleRate(), 22050);
    EXPECT_EQ((*mono)->Channels(), 1);
    ASSERT_EQ((*mono)->Frames(), 4u);
    EXPECT_EQ((*mono)->Samples(), (std::vector<int16_t>{0, 16384, -32768, 32767}));
    // Samples are scaled by 32768: 16384 gives 0.5 and -32768 gives -1.
    EXPECT_FLOAT_EQ((*mono)->Sample(1), 0.5f);
    EXPECT_FLOAT_EQ((*mono)->Sample(2), -1.0f);

    Result<std::shared_ptr<const Clip>> stereo = Clip::Decode("stereo", Wav16(48000, 2, {100, -100, 200, -200}));
    ASSERT_TRUE(stereo.ok()) << stereo.error();
    EXPECT_EQ((*stereo)->Channels(), 2);
    // Four interleaved samples over two channels make two frames.
    EXPECT_EQ((*stereo)->Frames(), 2u);
    EXPECT_NEAR((*stereo)->DurationSeconds(), 2.0 / 48000, 1e-12);
}

TEST(Clip, DecodesVorbisKeepingLengthAndMixingManyChannelsToMono) {
    std::vector<float> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    Result<std::shared_ptr<const Clip>> clip = Clip::Decode("tone", Vorbis(44100, 1, tone));
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ((*clip)->SampleRate(), 44100);
    // The length must be exact even though the sample values are not.
    EXPECT_EQ((*clip)->Frames(), tone.size());
    EXPECT_NEAR((*clip)->Sample(10000), tone[10000], 0.05f);

    // 12288 interleaved samples are 4096 frames of three channels, and mixing down keeps the frame
    // count.
    std::vector<float> three(3 * 4096, 0.3f);
    Result<std::shared_ptr<const Clip>> surround = Clip::Decode("three", Vorbis(48000, 3, three));
    ASSERT_TRUE(surround.ok()) << surround.error();
    EXPECT_EQ((*surround)->Channels(), 1);
    EXPECT_EQ((*surround)->Frames(), 4096u);
}

TEST(Clip, RefusesWhatCannotPlay) {
    const std::vector<uint8_t> empty = Wav16(44100, 1, {});
    std::vector<uint8_t> truncated = Wav16(44100, 2, {1, 2, 3, 4});
    // Wav16 writes a 44-byte header, so 30 bytes end inside the format chunk.
    truncated.resize(30);
    const std::vector<uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    // The right first four bytes, but too few for an Ogg page header.
    const std::vector<uint8_t> fakeOgg{'O', 'g', 'g', 'S', 0, 0, 0};
    for (const auto& bytes : {empty, truncated, text, fakeOgg, std::vector<uint8_t>{}})
        EXPECT_FALSE(Clip::Decode("bad", bytes).ok());

    // Three samples do not fill whole stereo frames.
    EXPECT_FALSE(Clip::Create("odd", 44100, 2, {1, 2, 3}).ok());
    EXPECT_FALSE(Clip::Create("none", 44100, 1, {}).ok());
    EXPECT_FALSE(Clip::Create("rate", 0, 1, {1}).ok());
    // Create does not mix down as Decode does; it refuses three channels.
    EXPECT_FALSE(Clip::Create("many", 44100, 3, {1, 2, 3}).ok());
}

}  // namespace
}  // namespace platform::audio
