/*
 * Checks the screen helpers on a live scene tree: playing named animations with a completion
 * callback, sprite digits, colours, toggle sounds and width, and particle colour. The fixture puts
 * its own tween manager in place through a scoped object, and time moves only when a test calls
 * StepUnscaled. The timing tests therefore start an animation, step to a chosen moment and count
 * how often the callback has run. Every widget is built under the fixture's scene root.
 */
#include "core/ui/UtilScreen.h"

#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "core/data/PlayerData.h"
#include "platform/scene/Scene.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/ParticleEmitter.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuilder.h"

namespace {

using platform::scene::Node;
using platform::tween::TweenProperty;
using platform::ui::UiBuilder;

class UtilScreenTest : public ::testing::Test {
protected:
    // Real-time steps with the game's time scale at 0.
    void StepUnscaled(float seconds) {
        // The small margin keeps rounding in the summed floats from adding a step: 0.15 s must
        // give three steps of 0.05, not four. The first argument, the scaled time, stays 0, so a
        // wait that ran on game time would never end.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) manager.Step(0.0f, 0.05f);
    }

    SoundFixture sounds;
    // Order matters here: the scope refers to the manager and the root builder to the scene.
    // Members are destroyed in reverse, so each user goes before the thing it uses.
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope{manager};
    platform::scene::Scene scene;
    platform::ui::UiBuilder root{scene.Root()};
};

TEST_F(UtilScreenTest, TweenAnimationsWaitForTheLongestLoopOnRealTime) {
    struct Case {
        int loops;
        float wait;
    };
    // delay 0.2 + duration 0.5 x loops; fewer than two loops (endless too) count once.
    for (Case c : {Case{0, 0.7f}, Case{-1, 0.7f}, Case{1, 0.7f}, Case{3, 1.7f}}) {
        SCOPED_TRACE(c.loops);
        Node& panel = root.Child("Panel").Node();
        // Three loops give 0.2 + 3 x 0.5 = 1.7 s. The child's animation of the same name lasts
        // only 0.3 s and must not end the wait early.
        UiBuilder(panel).Animation("Show", TweenProperty::Scale, {0, 0, 0}, {1, 0, 0}, 0.5f, 0.2f);
        UiBuilder(panel).Child("Inner").Animation("Show", TweenProperty::Scale, {0, 0, 0}, {1, 0, 0}, 0.3f);
        // The loop count is set before the play call, which works out its wait from it.
        panel.GetComponent<platform::tween::TweenAnimation>()->loops = c.loops;
        int done = 0;
        Util::PlayTweenAnimations(panel, "Show", [&] { ++done; });
        // Stops 0.1 s short of the end, then goes 0.05 s past it: for a wait of 0.7 s the checks
        // fall at 0.6 and 0.75 s. Together they pin the wait from both sides and show that the
        // callback runs once.
        StepUnscaled(c.wait - 0.1f);
        EXPECT_EQ(done, 0);
        StepUnscaled(0.15f);
        EXPECT_EQ(done, 1);
        scene.Destroy(panel);
        // The next case builds another "Panel", so the old one, with its animations, has to be
        // gone first.
        scene.FlushDestroyed();
    }
}

TEST_F(UtilScreenTest, ALaterShowCancelsThePendingHide) {
    Node& dialog = root.Child("Dialog").Node();
    UiBuilder(dialog)
        .Animation("Show", TweenProperty::Scale, {0, 0, 0}, {1, 0, 0}, 0.3f)
        .Animation("Hide", TweenProperty::Scale, {1, 0, 0}, {0, 0, 0}, 0.3f);
    int hidden = 0, shown = 0;
    Util::PlayTweenAnimations(dialog, "Hide", [&] { ++hidden; });
    StepUnscaled(0.1f);
    Util::PlayTweenAnimations(dialog, "Show", [&] { ++shown; });
    // Hide had 0.2 s left and Show needs 0.3 s, so after 0.5 s both would have ended. A Hide that
    // was still pending would by now have raised its count and deactivated the dialog.
    StepUnscaled(0.5f);
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(dialog.ActiveSelf());

    // Without animations a Hide still deactivates, after 0 s; `soon` completes at once.
    Node& bare = root.Child("Bare").Node();
    // The counter is still 0 from the cancelled Hide, so the 1 below comes from this node alone.
    Util::PlayTweenAnimations(bare, "Hide", [&] { ++hidden; });
    StepUnscaled(0.05f);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(bare.ActiveSelf());
    // No time is stepped between this call and the checks, so the callback and the deactivation
    // have to happen inside the call, although the Hide animation lasts 0.3 s.
    Util::PlayTweenAnimations(
        dialog, "Hide", [&] { ++hidden; }, true);
    EXPECT_EQ(hidden, 2);
    EXPECT_FALSE(dialog.ActiveSelf());
}

TEST_F(UtilScreenTest, SpriteNumbersPadWithZerosButNeverCut) {
    platform::ui::Label& label = root.Child("Number").Label("", 30).Made<platform::ui::Label>();
    // The last argument is a least number of digits: 7 with 3 becomes 0, 0, 7, one sprite tag for
    // each digit, while 1234 with 3 keeps all four digits.
    Util::SetSpriteNumber(label, 7, 3);
    EXPECT_EQ(label.GetText(), "<sprite=0 tint=1><sprite=0 tint=1><sprite=7 tint=1>");
    Util::SetSpriteNumber(label, 1234, 3);
    EXPECT_EQ(label.GetText(), "<sprite=1 tint=1><sprite=2 tint=1><sprite=3 tint=1><sprite=4 tint=1>");
    // Without a width, zero still gives one digit and not an empty text.
    Util::SetSpriteNumber(label, 0);
    EXPECT_EQ(label.GetText(), "<sprite=0 tint=1>");
}

TEST(UtilScreenColorTest, TableColoursBecomeScreenColoursAndBadTextIsTransparent) {
    // Each pair of hex digits is one channel over 255: 7c is 124, or about 0.486. With six digits
    // there is no alpha pair, and alpha is 1.
    const platform::Color green = Util::ParseHtmlColor("#7cc576");
    EXPECT_NEAR(green.r, 0x7c / 255.0f, 1e-6);
    EXPECT_NEAR(green.g, 0xc5 / 255.0f, 1e-6);
    EXPECT_NEAR(green.b, 0x76 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(green.a, 1.0f);
    EXPECT_FLOAT_EQ(Util::ParseHtmlColor("not a colour").a, 0.0f);
}

TEST_F(UtilScreenTest, ToggleSoundsPlayOnlyWhileActive) {
    for (const char* key : {"Se_Ui_CheckOn", "Se_Ui_CheckOff"}) sounds.AddClip("Se", key, 0.1);
    sounds.Attach(scene.Root().CreateChild("Sound"));
    auto& plain = root.Child("Plain").Image(platform::Color::White()).Toggle(false).Made<platform::ui::Toggle>();
    auto& both = root.Child("Both").Image(platform::Color::White()).Toggle(false).Made<platform::ui::Toggle>();
    auto& reversed = root.Child("Reversed").Image(platform::Color::White()).Toggle(false).Made<platform::ui::Toggle>();
    // By default only switching on makes a sound. The first flag adds a sound for switching off,
    // and the second swaps the two sounds.
    Util::AddToggleSound(plain);
    Util::AddToggleSound(both, true);
    Util::AddToggleSound(reversed, false, true);
    plain.SetIsOn(true);
    plain.SetIsOn(false);
    EXPECT_EQ(sounds.Started(), std::vector<std::string>{"Se_Ui_CheckOn"});
    both.SetIsOn(true);
    both.SetIsOn(false);
    reversed.SetIsOn(true);
    // The list keeps growing from the check above: On from the plain toggle, On and Off from the
    // second, and Off from the reversed one, which plays it when switched on.
    EXPECT_EQ(sounds.Started(),
              (std::vector<std::string>{"Se_Ui_CheckOn", "Se_Ui_CheckOn", "Se_Ui_CheckOff", "Se_Ui_CheckOff"}));
    both.GetNode().SetActive(false);
    // The value changes from off to on, which made a sound before, but the toggle's node is now
    // inactive and the count stays at 4.
    both.SetIsOn(true);
    EXPECT_EQ(sounds.Started().size(), 4u);
}

TEST_F(UtilScreenTest, ToggleWidthFollowsItsLabelUpToTheMaximum) {
    UiBuilder toggle = root.Child("Toggle");
    toggle.Size(100, 60).Image(platform::Color::White()).Toggle(false);
    UiBuilder text = toggle.Child("Text");
    // The label is stretched inside the toggle with 50 and 10 units kept free at its sides, so the
    // toggle has to be 60 wider than the text.
    text.Anchor(platform::ui::Anchor::Stretch).Inset(50, 0, 10, 0).Label("Reminders", 30);
    auto& label = text.Made<platform::ui::Label>();
    const float preferred = label.PreferredWidth();
    // A label that measured nothing would make the width check below pass with the bare 60.
    ASSERT_GT(preferred, 0.0f);
    Util::ResetToggleSize(toggle.Made<platform::ui::Toggle>(), label, 1000);
    EXPECT_FLOAT_EQ(toggle.Node().Rect().sizeDelta.x, preferred + 50 + 10);
    EXPECT_FLOAT_EQ(toggle.Node().Rect().sizeDelta.y, 60);
    // The maximum limits the whole toggle, side margins included, not just the label.
    Util::ResetToggleSize(*toggle.Get<platform::ui::Toggle>(), label, 80);
    EXPECT_FLOAT_EQ(toggle.Node().Rect().sizeDelta.x, 80);
}

TEST_F(UtilScreenTest, ParticleColourAndCanvasValues) {
    auto& particles = root.Child("Sparkle").Node().AddComponent<platform::ui::ParticleEmitter>();
    // Both start colour fields have to take the value, or the second would keep its earlier
    // colour.
    Util::ChangeParticleColor(particles, platform::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(particles.startColor, platform::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(particles.startColorMax, platform::Color(1, 0.5f, 0, 1));
}

}  // namespace
