/*
 * Drives a Cover through closing, turning and opening, and checks positions, callbacks, sounds and
 * visibility. The fixture advances time with Run, and each callback starts the next move, so the
 * order of the steps can be read from the recorded names. With a duration of 0 the same calls
 * finish at once. The last test renders a closed cover and samples its colours.
 */
#include "core/ui/Cover.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"

namespace {

class CoverTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        AddSounds({"Se_Sys_BallClose", "Se_Sys_BallRotate", "Se_Sys_BallRotate_v2"});
        // The base SetUp must have run first, because the cover is attached to the root of the
        // fixture's scene.
        cover = &core::Cover::Create(engine.GetScene().Root());
    }
    float CoralY() const { return cover->coral()->Rect().anchoredPosition.y; }
    float WhiteY() const { return cover->white()->Rect().anchoredPosition.y; }

    core::Cover* cover = nullptr;
};

TEST_F(CoverTest, TimeUpClosesShakesTurnsAndOpens) {
    const float h = cover->HalfHeight();
    // Open, the halves sit half a height above and below the middle; closed, both are at 0.
    EXPECT_FLOAT_EQ(CoralY(), h / 2);
    EXPECT_FLOAT_EQ(WhiteY(), -h / 2);
    std::vector<std::string> steps;
    cover->Close([&] {
        steps.push_back("closed");
        cover->Rotate(-180.0f, [&] {
            steps.push_back("turned");
            cover->Open([&] { steps.push_back("open"); });
        });
    });
    // The halves have met by 0.55 s, but the callback waits for the shake and arrives within the
    // next 0.5 s.
    Run(0.55f);
    EXPECT_FLOAT_EQ(CoralY(), 0.0f);
    EXPECT_EQ(sounds.StartCount("Se_Sys_BallClose"), 1u);
    EXPECT_TRUE(steps.empty());  // still shaking
    Run(0.5f);
    EXPECT_EQ(steps, std::vector<std::string>{"closed"});
    Run(0.55f);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_NEAR(cover->GetNode().Rect().localRotationZ, -180.0f, 0.01f);
    EXPECT_EQ(sounds.StartCount("Se_Sys_BallRotate"), 1u);
    Run(0.65f);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(WhiteY(), -h / 2);
    cover->Reset();
    EXPECT_FLOAT_EQ(cover->GetNode().Rect().localRotationZ, 0.0f);
}

TEST_F(CoverTest, NoDurationPlacesAtOnceWithoutSoundOrShake) {
    // No Run follows these calls, so the callbacks must have been made before Close and Open
    // return.
    int calls = 0;
    cover->Close([&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(CoralY(), 0.0f);
    EXPECT_FLOAT_EQ(WhiteY(), 0.0f);
    cover->Open([&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sounds.StartCount("Se_Sys_BallClose"), 0u);
    // The flag switches the turning sound to the second version.
    cover->newGenerationSound = true;
    cover->Rotate(90.0f);
    EXPECT_EQ(sounds.StartCount("Se_Sys_BallRotate_v2"), 1u);
}

// Open, the ball's half would show at the screen's edge over every screen: the cover is in
// sight only from closing until it has opened again.
TEST_F(CoverTest, OnlyAClosingOrClosedCoverIsInSight) {
    EXPECT_FALSE(cover->GetNode().ActiveSelf());
    cover->Close({}, 0.5f);
    EXPECT_TRUE(cover->GetNode().ActiveSelf());
    // Long enough for closing and shaking to end, so this checks a cover at rest.
    Run(1.2f);
    EXPECT_TRUE(cover->GetNode().ActiveSelf());
    bool opened = false;
    cover->Open([&] { opened = true; }, 0.6f);
    Run(0.3f);
    EXPECT_TRUE(cover->GetNode().ActiveSelf());
    // Together 0.7 s, past the 0.6 s opening; at 0.3 s the cover still had to be visible.
    Run(0.4f);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(cover->GetNode().ActiveSelf());
    cover->Close({}, 0.0f);
    cover->Reset();
    EXPECT_FALSE(cover->GetNode().ActiveSelf());
}

TEST_F(CoverTest, ScreenshotClosed) {
    cover->Close({}, 0.0f);
    Render();
    SaveScreenshot("cover-closed.png");
    // Coral above the seam, white below, the dark seam and button across the middle.
    EXPECT_TRUE(Near(At(360, 1100), {255, 123, 107}, 12));
    EXPECT_TRUE(Near(At(360, 200), {255, 255, 255}, 12));
    EXPECT_TRUE(Near(At(40, 640), {60, 60, 60}, 16));
    // 90 to the right of the centre lies on the dark ring, 60 on the white button inside it.
    EXPECT_TRUE(Near(At(360 + 90, 640), {60, 60, 60}, 16));
    EXPECT_TRUE(Near(At(360 + 60, 640), {255, 255, 255}, 12));
}

}  // namespace
