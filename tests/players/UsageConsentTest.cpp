/*
 * Checks that answering the consent screen stores the choice in GlobalData and switches analytics
 * collection to match. Show opens the screen, Agree or Disagree may change the choice, and Answer
 * saves it. Collection outlives the objects of a test, so each test ends by switching it off.
 */
#include "players/UsageConsent.h"

#include <gtest/gtest.h>

#include "core/services/AnalyticsEventManager.h"

namespace players {
namespace {

TEST(UsageConsent, EveryAnswerSwitchesCollection) {
    // The third round proves that collection can come back on after a refusal.
    for (const bool agree : {true, false, true}) {
        core::GlobalData global;
        UsageConsent consent;
        consent.Show(global, true);
        agree ? consent.Agree() : consent.Disagree();
        consent.Answer(global);
        EXPECT_TRUE(global.isDoneInformationSetting);
        EXPECT_EQ(global.useInformation, agree);
        EXPECT_EQ(core::AnalyticsEventManager::IsCollectionEnabled(), agree);
    }
    core::AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
}

TEST(UsageConsent, HighlightAndBackFromTheMenuKeepTheStoredAnswer) {
    core::GlobalData global;
    EXPECT_EQ(UsageConsent::Highlighted(global, true), std::nullopt);
    global.useInformation = true;
    EXPECT_EQ(UsageConsent::Highlighted(global, false), true);
    UsageConsent consent;
    consent.Show(global, false);
    consent.Answer(global);  // Back answers with what the screen opened with
    EXPECT_TRUE(global.useInformation);
    EXPECT_TRUE(core::AnalyticsEventManager::IsCollectionEnabled());
    core::AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
}

}  // namespace
}  // namespace players
