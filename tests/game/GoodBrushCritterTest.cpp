/*
 * Drops one critter from above the canvas and checks its position, its sounds, its single callback
 * and its removal from the scene.
 */
#include "game/GoodBrushCritter.h"

#include "HudFixture.h"
#include "game/Critter.h"
#include "platform/scene/Node.h"

namespace game {
namespace {

class GoodBrushCritterTest : public HudFixture {};

TEST_F(GoodBrushCritterTest, FallsAcrossTheScreenThenGoes) {
    FakeHost host;
    GoodBrushCritter& dropping = GoodBrushCritter::Build(Root(), host, {Width, Height});
    core::CritterData row;
    row.id = 89;
    row.rosterNumber = 7;
    row.speed = 100;
    row.size = 2;
    row.animSpeed = 1;
    row.motion = core::CritterData::MotionSwing;
    dropping.Init(row);
    EXPECT_FALSE(dropping.GetNode().ActiveSelf());
    EXPECT_GT(dropping.GetNode().Rect().anchoredPosition.y, Height / 2) << "above the top edge";
    ASSERT_NE(dropping.critter, nullptr);
    dropping.critter->SetScale(2);

    int done = 0;
    // The callback holds done by reference, so done has to outlive the fall.
    dropping.Drop([&] { ++done; });
    EXPECT_EQ(host.sounds, std::vector<std::string>{"Se_Sys_Fall"});
    Run(1.0f);
    EXPECT_NEAR(dropping.GetNode().Rect().anchoredPosition.y, -50, 30) << "halfway down after half the fall";
    Screenshot("game_good_brush_critter.png");
    Run(1.1f);
    // By now 2.1 seconds have run. The node has left the tree, so it is looked up by name below
    // and not through the dropping reference.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(host.stopped, std::vector<std::string>{"Se_Sys_Fall"});
    EXPECT_EQ(Root().Find("GoodBrushCritter"), nullptr) << "it is gone";
}

}  // namespace
}  // namespace game
