/*
 * Checks that RenderEffect turns a JSON recipe of layered waves into interleaved stereo samples at
 * a given rate and seed. Each test parses its recipe from a string, renders it and measures the
 * result. The soundfont provider passed to every call fails, so a recipe that does render needed
 * no soundfont.
 */
#include "tools/pack/sound/EffectSynth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tools::pack::sound {
namespace {

using nlohmann::json;

constexpr int Rate = 16000;

platform::Result<SoundFontSynth*> NoSynth(int) { return platform::Error{"no soundfont in this test"}; }

TEST(EffectSynthTest, RendersLayersAtTheirTimesAndTrimsTheEnd) {
    const json recipe = json::parse(R"({"layers": [
        {"wave": "sine", "f": [880, 440], "d": 0.1, "decay": 20, "g": 0.8},
        {"wave": "noise", "t": 0.2, "d": 0.05, "bp": 2000, "g": 0.5}]})");
    auto buffer = RenderEffect(recipe, Rate, 1, NoSynth);
    ASSERT_TRUE(buffer) << buffer.error();
    // The later layer sets the length: it starts at 0.2 s and lasts 0.05 s.
    EXPECT_NEAR(buffer->Seconds(), 0.25, 0.01);
    EXPECT_GT(Rms(*buffer), 0.01f);
    EXPECT_EQ(buffer->samples.back(), 0.0f);
    // Nothing sounds in the gap between the two layers.
    float gap = 0.0f;
    for (size_t f = buffer->FrameAt(0.11); f < buffer->FrameAt(0.19); ++f)
        gap = std::max(gap, std::fabs(buffer->samples[2 * f]));
    EXPECT_LT(gap, 1e-6f);
}

TEST(EffectSynthTest, SameSeedSameSoundOtherSeedOtherNoise) {
    const json recipe =
        json::parse(R"({"layers": [{"wave": "noise", "d": 0.05, "rep": {"n": 5, "tj": 0.2, "rand": 3}}]})");
    auto a = RenderEffect(recipe, Rate, 7, NoSynth);
    auto b = RenderEffect(recipe, Rate, 7, NoSynth);
    auto c = RenderEffect(recipe, Rate, 8, NoSynth);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->samples, b->samples);
    EXPECT_NE(a->samples, c->samples);
}

TEST(EffectSynthTest, ALoopIsExactlyItsLengthAndWrapsWithoutAStep) {
    // A hum that starts and fades over 0.1 s either side of the loop point.
    const json recipe = json::parse(R"({"loop": 0.5, "layers": [
        {"wave": "sine", "f": 200, "d": 0.55, "a": 0.05, "r": 0.05, "g": 0.5},
        {"wave": "sine", "f": 1000, "t": 0.45, "d": 0.1, "decay": 10, "g": 0.3}]})");
    auto buffer = RenderEffect(recipe, Rate, 1, NoSynth);
    ASSERT_TRUE(buffer) << buffer.error();
    // The hum runs to 0.55 s, yet the buffer must stop at 0.5 s, 8000 frames.
    ASSERT_EQ(buffer->Frames(), static_cast<size_t>(Rate / 2));
    // The last frame's left sample sits at size() - 2, so both operands come from the same
    // channel.
    const float jump = std::fabs(buffer->samples[0] - buffer->samples[buffer->samples.size() - 2]);
    // Bounds one sample's change as if both gains, 0.5 + 0.3, ran at 1000 Hz: about 0.31 at this
    // rate.
    EXPECT_LT(jump, 0.8f * 2 * M_PI * 1000 / Rate);
}

TEST(EffectSynthTest, RefusesMalformedRecipes) {
    // Each text is valid JSON, so the refusal comes from RenderEffect rather than the parser.
    for (const char* text :
         {R"({})", R"({"layers": []})", R"({"layers": [{"wave": "buzz"}]})", R"({"layers": [{"d": -1}]})",
          R"({"layers": [{"d": 99}]})", R"({"layers": [{"f": "high"}]})"})
        EXPECT_FALSE(RenderEffect(json::parse(text), Rate, 1, NoSynth)) << text;
    // A soundfont layer without a soundfont is an error, not silence.
    EXPECT_FALSE(RenderEffect(json::parse(R"({"layers": [{"notes": [[0, 60, 100, 0.2]]}]})"), Rate, 1, NoSynth));
}

}  // namespace
}  // namespace tools::pack::sound
