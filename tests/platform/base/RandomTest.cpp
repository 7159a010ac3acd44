/*
 * Checks the generator's exact output, its shared streams, the bounds of its ranges and its
 * scripted values. Equal seed and stream give equal sequences, and several tests rest on this by
 * comparing two generators or two seedings. Integer ranges leave out their upper end, while float
 * draws are allowed to reach it.
 */
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using platform::Random;

TEST(Random, MatchesThePcg32ReferenceSequence) {
    // The reference generator's published first outputs for seed 42, stream 54.
    Random rng(42, 54);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t value : expected) EXPECT_EQ(rng.NextUInt(), value);
}

TEST(Random, SharedStreamsAreSeedableAndIndependent) {
    Random::SeedAll(7);
    std::vector<uint32_t> logic;
    std::vector<uint32_t> cosmetic;
    for (int i = 0; i < 8; ++i) logic.push_back(Random::Logic().NextUInt());
    for (int i = 0; i < 8; ++i) cosmetic.push_back(Random::Cosmetic().NextUInt());
    EXPECT_NE(logic, cosmetic);
    Random::SeedAll(7);
    // Drawing cosmetic values first does not shift the logic stream.
    for (int i = 0; i < 3; ++i) Random::Cosmetic().NextUInt();
    for (uint32_t value : logic) EXPECT_EQ(Random::Logic().NextUInt(), value);
}

TEST(Random, IntegerRangeIsBoundedAndEven) {
    Random rng(1, 2);
    int counts[6] = {};
    const int draws = 60000;
    for (int i = 0; i < draws; ++i) {
        const int v = rng.Range(-2, 4);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 4);
        ++counts[v + 2];
    }
    // Each of the six values is due 10000 times, give or take 500. The seed is fixed, so the
    // outcome is the same on every run.
    for (int count : counts) EXPECT_NEAR(count, draws / 6, draws / 6 * 0.05);

    EXPECT_EQ(rng.Range(5, 5), 5) << "an empty range gives its minimum";
    // An inverted range is treated like an empty one.
    EXPECT_EQ(rng.Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        // The span here is 2^32 - 1, too wide for an int, so a signed subtraction would overflow.
        const int wide = rng.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(Random, FloatDrawsStayInsideTheirBounds) {
    Random rng(3, 4);
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float r = rng.Range(-1.5f, 2.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, ScriptedValuesComeFirstAndLeaveTheStreamUntouched) {
    Random scripted(9, 1);
    Random plain(9, 1);
    // A scripted value is a fraction of the range asked for: 0.999 of 0 to 3 is 2.997, giving 2,
    // and 0.25 of 0 to 8 is 2.
    scripted.Script({0.0, 0.999, 0.5, 1.0, 0.25});
    EXPECT_EQ(scripted.Range(0, 3), 0);
    EXPECT_EQ(scripted.Range(0, 3), 2);
    EXPECT_FLOAT_EQ(scripted.Value(), 0.5f);
    EXPECT_EQ(scripted.Range(10, 20), 19) << "1.0 stays below the exclusive end";
    EXPECT_FLOAT_EQ(scripted.Range(0.0f, 8.0f), 2.0f);
    EXPECT_EQ(scripted.ScriptedCount(), 0u);
    // Five scripted draws have gone by, yet the next outputs match a generator that has drawn
    // nothing.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scripted.NextUInt(), plain.NextUInt());

    scripted.Script({0.5});
    // The unused 0.5 is dropped, so the next draw comes from the stream again.
    scripted.ClearScript();
    EXPECT_EQ(scripted.NextUInt(), plain.NextUInt());
}
