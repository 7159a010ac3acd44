#include "tools/pack/sound/SoundFontSynth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

namespace tools::pack::sound {
namespace {

// The soundfont the pack is rendered with, as its recipes name it.
std::string PackSoundfont() {
    std::ifstream in(std::string(BB_SOURCE_DIR) + "/assets/sound/pack.json");
    return nlohmann::json::parse(in).at("soundfont").get<std::string>();
}

float WindowRms(const AudioBuffer& buffer, double from, double to) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t f = buffer.FrameAt(from); f < std::min(buffer.Frames(), buffer.FrameAt(to)); ++f, ++count)
        sum += buffer.samples[2 * f] * buffer.samples[2 * f];
    return count ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

TEST(SoundFontSynthTest, PlaysNotesAtTheirTimesAndRingsOut) {
    auto synth = SoundFontSynth::Load(PackSoundfont(), 22050);
    ASSERT_TRUE(synth) << synth.error();
    Performance performance;
    performance.channels.push_back(ChannelSetup{0, 0, 0, 100, 64, 0, 0});  // piano, no reverb
    performance.notes.push_back(NoteEvent{0, 72, 110, 0.5, 0.8});
    performance.length = 1.0;
    const AudioBuffer buffer = (*synth)->Render(performance, 1.0);
    EXPECT_EQ(buffer.rate, 22050);
    EXPECT_EQ(buffer.Frames(), buffer.FrameAt(2.0));
    EXPECT_LT(WindowRms(buffer, 0.0, 0.45), 1e-5f);  // silent before the note
    EXPECT_GT(WindowRms(buffer, 0.5, 0.8), 0.01f);
    EXPECT_LT(WindowRms(buffer, 1.8, 2.0), WindowRms(buffer, 0.5, 0.8) / 10);

    // Each render starts from silence: the same performance gives the same samples.
    const AudioBuffer again = (*synth)->Render(performance, 1.0);
    EXPECT_EQ(again.samples, buffer.samples);
}

TEST(SoundFontSynthTest, AMissingSoundfontIsAnError) {
    EXPECT_FALSE(SoundFontSynth::Load("/nonexistent/font.sf2", 22050));
}

}  // namespace
}  // namespace tools::pack::sound
