/*
 * Makes landscapes by id on canvases of different widths and checks their layout and their
 * animation. Make returns a result that has to be tested before its value is used; Init then lays
 * out the pieces, and SetActive starts or stops the motion. The tests read positions straight
 * after Init, or step the engine and ask the tween library whether nodes are still being animated.
 */
#include "game/Landscape.h"

#include <gtest/gtest.h>

#include "game/Landscape1.h"
#include "game/Landscape3.h"
#include "game/Landscape6.h"
#include "game/Landscape7.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "tests/game/GameSceneFixture.h"

namespace game {
namespace {

class LandscapeTest : public GameSceneFixture {};

// Searches the node and then its children depth first, stopping at the first tween found. Inactive
// nodes are searched too, so a tween left running on a hidden land is noticed.
bool AnyTweening(const platform::scene::Node& node) {
    if (platform::tween::Tweens::IsTweening(&node)) return true;
    for (const auto& child : node.Children())
        if (AnyTweening(*child)) return true;
    return false;
}

TEST_F(LandscapeTest, AuthoredPositionsScaleWithTheCanvasWidth) {
    auto land = Landscape::Make(1, Root(), {720, 1280});
    ASSERT_TRUE(land.ok());
    platform::scene::Node element;
    element.Rect().anchoredPosition = {100, -40};
    // The returned factor is also applied to the position: 100 x 1.5 = 150 and -40 x 1.5 = -60.
    EXPECT_FLOAT_EQ(land.value()->AdjustAnchoredPosition(element), 1.5f);
    EXPECT_EQ(element.Rect().anchoredPosition, (platform::Vec2{150, -60}));
    EXPECT_FALSE(Landscape::Make(99, Root(), {720, 1280}).ok());
}

TEST_F(LandscapeTest, CloudsAreSpreadAcrossTheCanvas) {
    auto made = Landscape::Make(3, Root(), {480, 800});
    ASSERT_TRUE(made.ok());
    // The cast is unchecked and holds only while id 3 makes a Landscape3.
    auto& land = static_cast<Landscape3&>(*made.value());
    land.Init();
    std::vector<float> small, large;
    for (auto* cloud : land.cloudSList) small.push_back(cloud->Rect().anchoredPosition.x);
    for (auto* cloud : land.cloudLList) large.push_back(cloud->Rect().anchoredPosition.x);
    // Positions count from the canvas centre, so a width of 480 runs from -240 to 240. Five small
    // clouds stand 480 / 4 = 120 apart, three large ones 480 / 2 = 240.
    EXPECT_EQ(small, (std::vector<float>{-240, -120, 0, 120, 240}));
    EXPECT_EQ(large, (std::vector<float>{-240, 0, 240}));
    // They drift left while shown and come back in from the right.
    land.SetActive(true);
    Run(60);
    // After a minute of drifting, a cloud may be at most 60 beyond the right edge.
    for (auto* cloud : land.cloudSList) EXPECT_LE(cloud->Rect().anchoredPosition.x, 240 + 60.0f);
}

TEST_F(LandscapeTest, HidingStopsTheFlickersAndShowingStartsThemAfresh) {
    auto made = Landscape::Make(1, Root(), {720, 1280});
    ASSERT_TRUE(made.ok());
    auto& land = static_cast<Landscape1&>(*made.value());
    land.Init();
    land.SetActive(true);
    Run(0.1f);
    EXPECT_TRUE(platform::tween::Tweens::IsTweening(land.spotlightList[0]));
    land.SetActive(false);
    Run(1);
    for (auto* spot : land.spotlightList) EXPECT_FALSE(platform::tween::Tweens::IsTweening(spot));
    land.SetActive(true);
    Run(0.1f);
    EXPECT_TRUE(platform::tween::Tweens::IsTweening(land.spotlightList[0]));
}

TEST_F(LandscapeTest, EveryLandAnimatesWhileShownAndStopsWhenHidden) {
    for (int32_t landId = 1; landId <= 7; ++landId) {
        SCOPED_TRACE(landId);
        auto made = Landscape::Make(landId, Root(), {Width, Height});
        ASSERT_TRUE(made.ok()) << made.error();
        Landscape& land = *made.value();
        land.Init();
        land.SetActive(true);
        Run(2.5f);
        const bool animates = landId != 3 && landId != 7;  // the cloud lands move every frame instead
        EXPECT_EQ(AnyTweening(land.GetNode()), animates);
        Screenshot("landscape_" + std::to_string(landId) + ".png");
        land.SetActive(false);
        EXPECT_FALSE(land.GetNode().ActiveSelf());
        Run(3);
        EXPECT_FALSE(AnyTweening(land.GetNode()));
        // Takes this land away and steps once before the next is built under the same root.
        engine.GetScene().Destroy(land.GetNode());
        engine.Step(0.02f);
    }
}

TEST_F(LandscapeTest, TownCloudsSitAQuarterOfTheCanvasApart) {
    for (int32_t landId : {6, 7}) {
        auto made = Landscape::Make(landId, Root(), {480, 800});
        ASSERT_TRUE(made.ok());
        made.value()->Init();
        // The id picks the matching cast, since each class has its own cloudList.
        const auto& clouds = landId == 6 ? static_cast<Landscape6*>(made.value())->cloudList
                                         : static_cast<Landscape7*>(made.value())->cloudList;
        std::vector<float> xs;
        for (auto* cloud : clouds) {
            xs.push_back(cloud->Rect().anchoredPosition.x);
            // Each cloud is as wide as the spacing, 480 / 4 = 120.
            EXPECT_FLOAT_EQ(cloud->Rect().sizeDelta.x, 120.0f);
        }
        EXPECT_EQ(xs, (std::vector<float>{-240, -120, 0, 120, 240}));
    }
}

}  // namespace
}  // namespace game
