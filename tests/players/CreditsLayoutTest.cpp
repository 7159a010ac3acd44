/*
 * Checks the arithmetic that stacks the credits: sections from the top down, then a footer, with
 * two extra pictures for a complete collection. Positions are negative because they count
 * downwards from the top edge. The labels that fill the sections are built separately from a
 * section's index and its number of names.
 */
#include "players/CreditsLayout.h"

#include <gtest/gtest.h>

#include "game/GameBalance.h"

namespace players {
namespace {

TEST(CreditsLayout, SevenSectionsThenTheFooter) {
    CreditsLayout::Input input;
    input.sectionHeights = {100, 100, 300, 400, 200, 500, 250};
    input.footerHeight = 40;
    input.visibleHeight = 800;
    const auto layout = CreditsLayout::Place(input);
    // The first section starts at -20 and each next one lies its predecessor's height plus 90
    // lower: -20 - 100 - 90 = -210. The footer follows the same step, -2160 - 250 - 90 = -2500,
    // and the content ends 20 below it: 2500 + 40 + 20 = 2560.
    EXPECT_EQ(layout.sectionY, (std::vector<float>{-20, -210, -400, -790, -1280, -1570, -2160}));
    EXPECT_FLOAT_EQ(layout.footerY, -2500);
    EXPECT_FLOAT_EQ(layout.contentHeight, 2560);
    EXPECT_FALSE(layout.topY);
    EXPECT_FALSE(layout.bottomY);
    EXPECT_FALSE(layout.clamped);
}

TEST(CreditsLayout, CompleteCollectionAddsBothPictures) {
    CreditsLayout::Input input;
    input.sectionHeights = {50};
    input.footerHeight = 10;
    input.complete = true;
    input.topPictureHeight = 100;
    input.bottomPictureHeight = 200;
    input.visibleHeight = 1000;
    const auto layout = CreditsLayout::Place(input);
    // The top picture inside the top edge, the section under it; the bottom picture under the
    // footer, clear of its words.
    EXPECT_EQ(layout.topY, -20.0f);
    EXPECT_EQ(layout.sectionY, (std::vector<float>{-140}));
    EXPECT_FLOAT_EQ(layout.footerY, -280);
    EXPECT_EQ(layout.bottomY, -310.0f);
    EXPECT_LE(*layout.bottomY, layout.footerY - input.footerHeight);
    EXPECT_FLOAT_EQ(layout.contentHeight, 510);
    EXPECT_TRUE(layout.clamped);
}

TEST(CreditsLayout, SectionLabels) {
    const game::GameBalance balance;
    ASSERT_EQ(balance.CreditNum.size(), 7u);
    EXPECT_EQ(CreditsLayout::TitleLabel(0), "CreditType1");
    // Section indexes count from 0 but labels from 1, so index 2 gives CreditType3, with names
    // numbered in two digits from 01 to 12.
    const auto names = CreditsLayout::NameLabels(2, balance.CreditNum[2]);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), "CreditType3_01");
    EXPECT_EQ(names.back(), "CreditType3_12");
    EXPECT_EQ(CreditsLayout::JoinNames({"A", "B", "C"}), "A\nB\nC");
    EXPECT_EQ(CreditsLayout::JoinNames({}), "");
}

}  // namespace
}  // namespace players
