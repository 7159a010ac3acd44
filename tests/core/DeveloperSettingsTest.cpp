/*
 * Checks the switches of DeveloperSettings in their initial state, and how the typed override
 * fields become numbers. An override counts when its toggle is on and its text is a whole number;
 * otherwise the getter returns -1.
 */
#include "core/services/DeveloperSettings.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(DeveloperSettings, ShippedStateIsTheNormalGame) {
    const DeveloperSettings settings;
    EXPECT_TRUE(settings.IsBossActive());
    EXPECT_FALSE(settings.IsSoon());
    EXPECT_FALSE(settings.ShowRatioActive());
    EXPECT_FALSE(settings.TapBrushingActive());
    EXPECT_FALSE(settings.NoFaceTrackingActive());
    EXPECT_FALSE(settings.ShowCritterEditor());
    EXPECT_FALSE(settings.ShrinkTextHighlightActive());
    EXPECT_EQ(settings.ForceRatio(), -1);
    EXPECT_EQ(settings.ForceCritterId(), -1);
    EXPECT_TRUE(DeveloperSettings::Instance().IsBossActive());
}

TEST(DeveloperSettings, ForcedValuesNeedTheirSwitchAndAWholeNumber) {
    // A local object is changed, so the shared Instance keeps its normal state.
    DeveloperSettings settings;
    settings.forceRatioField = "90";
    EXPECT_EQ(settings.ForceRatio(), -1);
    settings.forceRatioToggle = true;
    EXPECT_EQ(settings.ForceRatio(), 90);
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"", -1}, {"  ", -1}, {" 12 ", 12}, {"-3", -3}, {"+4", 4}, {"7a", -1}, {"99999999999", -1}, {"x", -1}};
    settings.forceCritterToggle = true;
    for (const auto& c : cases) {
        settings.forceCritterIdField = c.text;
        EXPECT_EQ(settings.ForceCritterId(), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace core
