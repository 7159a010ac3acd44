/*
 * Drives the praise chain one good stroke at a time against real hint rules and checks which hint
 * each praise asks for and which photo priority comes back. The fixture's helper couples the two:
 * it counts a stroke, lets the chain ask for a hint, and records a pair when a photo results. The
 * tests refill the list first, because later praises are drawn from it and shrink it.
 */
#include "game/PraiseChain.h"

#include <gtest/gtest.h>

#include <set>

#include "game/HintRules.h"

namespace game {
namespace {

class PraiseChainTest : public ::testing::Test {
protected:
    // Strokes `n` good strokes at the given clean ratio; returns the hints asked for and the photos.
    std::vector<std::pair<int32_t, int32_t>> Strokes(int n, float clean) {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int i = 0; i < n; ++i) {
            chain.GoodStroke();
            int32_t asked = 0;
            // A refused Show short-circuits to false. An accepted hint is hidden at once so it is
            // not still open at the next stroke, and the comma expression makes the answer true.
            const auto photo = chain.Praise(clean, gb, [&](int32_t id) {
                asked = id;
                return hints.Show(id) && (hints.Hide(), true);
            });
            if (photo) out.emplace_back(asked, photo->priority);
        }
        return out;
    }

    GameBalance gb;
    // The fifth value separates the once-only hints (1010 and 1030) from the three that may come
    // again.
    HintRules hints{{{1010, "Play", "Good_0", 0, true, 2},
                     {1021, "Play", "Good_1", 0, false, 2},
                     {1022, "Play", "Good_2", 0, false, 2},
                     {1023, "Play", "Good_3", 0, false, 2},
                     {1030, "Play", "Keep_Up", 0, true, 2}}};
    PraiseChain chain;
};

TEST_F(PraiseChainTest, FirstPraiseThenTheThreeInTurns) {
    chain.Refill();
    EXPECT_TRUE(Strokes(5, 50).empty()) << "five good strokes are not yet more than five";
    const auto first = Strokes(1, 50);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], std::make_pair(HintRules::ID_Good0, 3));
    EXPECT_EQ(chain.goodBrushCount(), 0);

    // 1010 is once-only: from now on every 13th stroke brings one of the three, each once a round.
    std::set<int32_t> round;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Strokes(12, 50).empty());
        const auto nice = Strokes(1, 50);
        ASSERT_EQ(nice.size(), 1u);
        EXPECT_EQ(nice[0].second, 6);
        round.insert(nice[0].first);
    }
    EXPECT_EQ(round, (std::set<int32_t>{1021, 1022, 1023}));
    EXPECT_TRUE(chain.idList().empty());
    // The list starts empty here, so the thirteenth stroke refills it with three and takes one,
    // leaving two.
    Strokes(13, 50);
    EXPECT_EQ(chain.idList().size(), 2u) << "an empty list is refilled when a praise is due";
}

TEST_F(PraiseChainTest, KeepUpOnceWhenTheTeethAreClean) {
    chain.Refill();
    const auto out = Strokes(1, 65);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], std::make_pair(HintRules::ID_KeepUp, 4));
    // The keep-up praise also restarted the run: had its stroke still counted, the fifth of these
    // would be the sixth and bring a praise.
    EXPECT_TRUE(Strokes(5, 64.99f).empty());
    EXPECT_EQ(Strokes(1, 90).at(0).first, HintRules::ID_Good0) << "keep-it-up is once-only";
}

TEST_F(PraiseChainTest, NotGoodFrameRestartsTheRun) {
    chain.Refill();
    Strokes(5, 0);
    chain.ResetCount();
    EXPECT_TRUE(Strokes(5, 0).empty());
    EXPECT_EQ(Strokes(1, 0).size(), 1u);
}

TEST_F(PraiseChainTest, PraiseLeavesTheListEvenWhenRefused) {
    chain.Refill();
    hints.Show(1010);
    hints.Hide();
    for (int i = 0; i < 12; ++i) chain.GoodStroke();
    ASSERT_EQ(chain.goodBrushCount(), 12);
    chain.GoodStroke();
    // With every hint refused the chain still gives a photo and uses up one list entry, 3 - 1 = 2.
    const auto photo = chain.Praise(0, gb, [](int32_t) { return false; });
    ASSERT_TRUE(photo.has_value());
    EXPECT_FALSE(photo->once);
    EXPECT_EQ(chain.idList().size(), 2u);
}

}  // namespace
}  // namespace game
