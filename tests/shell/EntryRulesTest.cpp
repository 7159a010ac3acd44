/*
 * Checks the decisions made on the way into the game as plain functions of their arguments,
 * without any screen. They pick the step after the terms check, whether the moved notice appears,
 * which text a failed download shows and which support page a region gets.
 */
#include "shell/EntryRules.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using Next = EntryRules::Next;

// A change of the terms counts only for a player who had agreed before. Without an earlier
// agreement the result is the same whether or not the terms changed.
TEST(EntryRules, WhatFollowsTheTermsCheck) {
    struct Case {
        bool forTransfer, isDoneAgreement, termsChanged;
        Next next;
    } cases[] = {
        {false, false, false, Next::AGREEMENT},
        {false, false, true, Next::AGREEMENT},
        {false, true, false, Next::CONSENT},
        {false, true, true, Next::AGREEMENT_AGAIN},
        // The transfer button never asks for a first agreement, only for a changed one.
        {true, false, false, Next::MIGRATION},
        {true, false, true, Next::MIGRATION},
        {true, true, false, Next::MIGRATION},
        {true, true, true, Next::AGREEMENT_AGAIN},
    };
    // On failure the three flags are printed as digits, so "110" means transfer, agreed, terms
    // unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(EntryRules::AfterTerms(c.forTransfer, c.isDoneAgreement, c.termsChanged), c.next)
            << c.forTransfer << c.isDoneAgreement << c.termsChanged;
}

TEST(EntryRules, TheMovedNoticeShowsOnlyOnANormalEntry) {
    EXPECT_TRUE(EntryRules::ShowsMovedNotice(false, true));
    EXPECT_FALSE(EntryRules::ShowsMovedNotice(true, true));
    EXPECT_FALSE(EntryRules::ShowsMovedNotice(false, false));
}

TEST(EntryRules, FailedDownloadsSayWhenTheDeviceIsOffline) {
    EXPECT_EQ(EntryRules::FetchFailedLabel("TOUFirstCheckFailed", false), "TOUFirstCheckFailed");
    // Offline, a "2" is appended to the label, which selects a second text for the same failure.
    EXPECT_EQ(EntryRules::FetchFailedLabel("Force_Update_CheckFailed", true), "Force_Update_CheckFailed2");
}

TEST(EntryRules, TheSupportPageByRegion) {
    core::LanguageData language;
    language.id = 1;
    // The first number of a pair picks the label, 1 for "SupportURL" and 2 for "SupportURL2", and
    // the second is the language id to read it in. Region 3 with {2, 1} therefore gives
    // "SupportURL2" in language 1. Regions without a pair of their own, such as 0 and 99, use
    // support5.
    language.support1 = {1, 8};
    language.support2 = {1, 9};
    language.support3 = {2, 1};
    language.support4 = {1, 1};
    language.support5 = {1, 10};
    struct Case {
        int regionId;
        std::string label;
        int languageId;
    } cases[] = {{1, "SupportURL", 8},  {2, "SupportURL", 9},  {3, "SupportURL2", 1}, {4, "SupportURL", 1},
                 {5, "SupportURL", 10}, {0, "SupportURL", 10}, {99, "SupportURL", 10}};
    for (const Case& c : cases) {
        const EntryRules::SupportLink link = EntryRules::Support(language, c.regionId);
        EXPECT_EQ(link.label, c.label) << c.regionId;
        EXPECT_EQ(link.languageId, c.languageId) << c.regionId;
    }
    // A damaged pair reads the plain address in the current language.
    language.support5 = {};
    // With support5 emptied, the language falls back to language.id, which is 1, and not to the 10
    // it held before.
    EXPECT_EQ(EntryRules::Support(language, 5).languageId, 1);
    EXPECT_EQ(EntryRules::Support(language, 5).label, "SupportURL");
}

}  // namespace
}  // namespace shell
