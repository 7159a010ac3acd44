/*
 * Drives a full-screen wipe through showing and hiding, reading its progress back from the
 * material and stepping the engine to pin down when callbacks run. Show activates the node and
 * calls back once the screen is covered; Hide calls back shortly before the wipe ends and then
 * deactivates the node. The last test checks the drawn pixels half-way.
 */
#include "core/ui/Transition.h"

#include <gtest/gtest.h>

#include "ScreenFixture.h"

namespace {

using platform::render::Material;

class TransitionTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        transition = &core::Transition::Create(engine.GetScene().Root());
    }
    // The wipe's progress as the shader gets it, from the material itself.
    float Value() const { return transition->Material()->GetFloat(Material::WipeValue); }
    core::Transition* transition = nullptr;
};

TEST_F(TransitionTest, ShowCoversThenCallsBackAndHideCallsBackBeforeTheEnd) {
    EXPECT_FALSE(transition->GetNode().ActiveSelf());
    transition->Reset(core::Transition::ColorIndexCollectionCritters);
    EXPECT_EQ(transition->Material()->GetColor(Material::WipeColor), transition->colorList[1]);
    int covered = 0;
    transition->Show([&] { ++covered; }, true);
    EXPECT_TRUE(transition->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(transition->Material()->GetFloat(Material::WipeInverse), 1.0f);
    EXPECT_FLOAT_EQ(transition->Material()->GetVector(Material::WipeDir).x, -1.0f);
    // The two runs bracket the callback: not yet at 1.1 s, done by 1.25 s.
    Run(1.1f);
    EXPECT_EQ(covered, 0);
    Run(0.15f);
    EXPECT_EQ(covered, 1);

    int uncovered = 0;
    transition->Hide([&] { ++uncovered; });
    EXPECT_FLOAT_EQ(transition->Material()->GetFloat(Material::WipeInverse), 0.0f);
    EXPECT_FLOAT_EQ(transition->Material()->GetVector(Material::WipeDir).x, 1.0f);
    EXPECT_FLOAT_EQ(Value(), 0.0f);
    Run(0.85f);
    EXPECT_EQ(uncovered, 0);
    Run(0.1f);
    EXPECT_EQ(uncovered, 1);
    // The callback came between 0.85 and 0.95 s, yet the node must stay active until the wipe has
    // finished.
    EXPECT_TRUE(transition->GetNode().ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(transition->GetNode().ActiveSelf());
}

TEST_F(TransitionTest, TheHideCallbackIgnoresTheTimeScale) {
    transition->Show();
    Run(1.3f);
    // With scaled time stopped, only unscaled time can bring the callback.
    platform::scene::Time::timeScale = 0.0f;
    int uncovered = 0;
    transition->Hide([&] { ++uncovered; });
    Run(1.0f);
    EXPECT_EQ(uncovered, 1);
    // The last argument skips the wipe: callback and deactivation both happen inside the call.
    transition->Hide([&] { ++uncovered; }, false, true);
    EXPECT_EQ(uncovered, 2);
    EXPECT_FALSE(transition->GetNode().ActiveSelf());
}

TEST_F(TransitionTest, ScreenshotHalfWay) {
    transition->Reset(core::Transition::ColorIndexGame);
    transition->Show();
    while (Value() < 0.5f) engine.Step(1.0f / 60.0f);
    Render();
    SaveScreenshot("transition-half.png");
    // Covering left to right: the left part is the wipe's colour, the far right still open.
    EXPECT_TRUE(Near(At(20, 640), {60, 200, 220}, 6));
    EXPECT_TRUE(Near(At(700, 640), {255, 255, 255}, 6));
}

}  // namespace
