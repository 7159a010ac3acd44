/*
 * Checks the ball in the fixture's HUD scene: which picture it shows, where its animations end and
 * when their callbacks fire. Each test calls Reset before any animation, as that gives the ball
 * its id and pictures. Run then steps the scene a little past the duration asked for, so a
 * callback still missing is a failure. A Standby of zero duration puts the ball in place without a
 * wait.
 */
#include "game/CritBall.h"

#include "HudFixture.h"
#include "platform/base/Random.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

class CritBallTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ball = &CritBall::Build(Root());
    }
    void TearDown() override {
        // The cosmetic generator is shared, so draws left over in the script would feed whatever
        // test runs next.
        platform::Random::Cosmetic().ClearScript();
        HudFixture::TearDown();
    }
    CritBall* ball = nullptr;
};

TEST_F(CritBallTest, RisesFromBelowTheScreenInItsLook) {
    EXPECT_EQ(ball->Id(), -1);
    ball->Reset(2);
    EXPECT_EQ(ball->Id(), 2);
    EXPECT_FALSE(ball->GetNode().ActiveSelf());
    const auto normal = ball->spriteList[CritBall::SpriteModeCloseFront];
    ASSERT_TRUE(normal);
    ball->Reset(2);
    EXPECT_EQ(ball->spriteList[CritBall::SpriteModeCloseFront], normal) << "the same id keeps its pictures";

    bool ready = false;
    ball->Standby(
        false, [&] { ready = true; }, 1.0f);
    const auto& rect = ball->GetNode().Rect();
    EXPECT_FLOAT_EQ(rect.localScale.x, 3);
    // At scale 3, half the closed picture's height is 1.5 times its own size, so this sum is the
    // ball's top edge, which has to lie on the screen's bottom edge.
    EXPECT_NEAR(rect.anchoredPosition.y + ball->closeDefaultY * 3 + ball->close->Rect().sizeDelta.y * 1.5f, -Height / 2,
                0.5f)
        << "just below the screen";
    EXPECT_EQ(ball->ShownMode(), CritBall::SpriteModeCloseFront);
    Run(1.05f);
    EXPECT_TRUE(ready);
    EXPECT_NEAR(rect.anchoredPosition.y, -Height / 2 + 10, 0.5f);
    EXPECT_EQ(ball->closeBall->GetSprite(), normal);

    ball->Standby(true, {}, 0);
    EXPECT_EQ(ball->closeBall->GetSprite(), ball->specialSpriteList[CritBall::SpriteModeCloseFront]);
    EXPECT_NE(ball->closeBall->GetSprite(), normal);
}

TEST_F(CritBallTest, MissThrowAlwaysFliesToASide) {
    ball->Reset(1);
    // Scripted draws of each throw: the side, the distance, the spin.
    const struct {
        // A draw below 0.5 goes left and 0.5 itself goes right, so the cases sit at both ends of
        // the range and close around the threshold.
        double side;
        int direction;
    } cases[] = {{0.0, -1}, {0.4999, -1}, {0.5, 1}, {0.9999, 1}};
    for (const auto& c : cases) {
        ball->Standby(false, {}, 0);
        platform::Random::Cosmetic().Script({c.side, 0.5, 0.5});
        bool landed = false;
        ball->MissThrow([&] { landed = true; }, 1.0f);
        EXPECT_EQ(ball->MissDirection(), c.direction) << "side " << c.side;
        Run(1.6f);
        EXPECT_TRUE(landed);
        EXPECT_NEAR(ball->GetNode().Rect().anchoredPosition.x, c.direction * Width * 0.25f, 1.0f);
        EXPECT_NEAR(ball->GetNode().Rect().anchoredPosition.y, 0, 1.0f) << "on the floor";
        EXPECT_EQ(ball->ShownMode(), CritBall::SpriteModeCloseSide);
    }
}

TEST_F(CritBallTest, OpensDropsAndItsShadowFollows) {
    ball->Reset(1);
    ball->Standby(false, {}, 0);
    Run(0.1f);
    bool opened = false;
    ball->Hit([&] { opened = true; }, 0.3f);
    Run(0.4f);
    EXPECT_TRUE(opened);
    EXPECT_EQ(ball->ShownMode(), -1);
    EXPECT_TRUE(ball->open->GetNode().ActiveSelf());

    // It drops onto the stage below it.
    platform::scene::Node& stage = Root().CreateChild("Stage");
    stage.Rect().anchoredPosition = {0, -600};
    ball->GetNode().SetParent(&stage, true);
    bool dropped = false;
    // Read after the change of parent and before Drop, which zeroes the ball's own position and
    // hands this height to the closed holder.
    const float height = ball->GetNode().Rect().anchoredPosition.y;
    ball->Drop(
        false, [&] { dropped = true; }, 1.0f, 0.3f);
    // The ball's height moved onto the closed holder, in the holder's units.
    EXPECT_FLOAT_EQ(ball->close->Rect().anchoredPosition.y, height / 3);
    EXPECT_EQ(ball->GetNode().Rect().anchoredPosition, (platform::Vec2{0, 0}));
    // This 0.35 s and the 1.1 s below make 1.45 s, more than the 1.0 and 0.3 given to Drop
    // together; the first stop catches the ball still in the air.
    Run(0.35f);
    const float lift = ball->close->Rect().anchoredPosition.y - ball->closeDefaultY;
    ASSERT_GT(lift, 10);
    EXPECT_NEAR(ball->shadow->Rect().localScale.x, 1.0f / (1.0f + 0.03f * lift), 0.02f)
        << "a high ball, a small shadow";
    Run(1.1f);
    EXPECT_TRUE(dropped);
    EXPECT_NEAR(ball->close->Rect().anchoredPosition.y, ball->closeDefaultY, 0.01f);
    EXPECT_FLOAT_EQ(ball->shadow->Rect().localScale.x, 1.0f);
}

}  // namespace
}  // namespace game
