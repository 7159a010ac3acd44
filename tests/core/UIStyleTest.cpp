/*
 * Checks the shared look of the interface: the button palette, the parts built from it, the
 * heading bar and the dialog frame. Parts are built as detached nodes, adopted into a scene and
 * then found again by path, so the node names are part of what is tested. The animated cases
 * install a tween manager first and step it by hand in unscaled time. The last test puts the parts
 * together into a whole screen and presses one of its buttons.
 */
#include "core/ui/UIStyle.h"

#include <gtest/gtest.h>

#include "core/ui/UIHeading.h"
#include "platform/base/LogCapture.h"
#include "platform/scene/Scene.h"
#include "platform/tween/AnimationSet.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {

using platform::Color;
using platform::ui::Image;
using platform::ui::Label;

// Callers pick colours by index, so both the order and the values are fixed here.
TEST(UIStyle, ButtonPaletteIsTheAppsFiveColoursInIndexOrder) {
    const auto& colors = core::UIStyle::ButtonColors();
    EXPECT_EQ(colors[core::UIStyle::ColorIndexWhite], Color::FromRgba255(255, 255, 255));
    EXPECT_EQ(colors[core::UIStyle::ColorIndexDarkGray], Color::FromRgba255(60, 60, 60));
    EXPECT_EQ(colors[core::UIStyle::ColorIndexNormal], Color::FromRgba255(60, 200, 220));
    EXPECT_EQ(colors[core::UIStyle::ColorIndexSub], Color::FromRgba255(250, 200, 0));
    EXPECT_EQ(colors[core::UIStyle::ColorIndexCaution], Color::FromRgba255(250, 60, 60));
    for (const Color& c : colors) EXPECT_EQ(c.a, 1.0f);
    // The capture has to exist before the lookup that logs.
    platform::LogCapture log;
    // An index past the palette falls back to the first colour and logs the number asked for.
    EXPECT_EQ(core::UIStyle::ButtonColor(7), colors[0]);
    EXPECT_TRUE(log.Contains("no button colour 7"));
}

// The label colour follows the button colour: dark ink on white, white on the caution colour.
TEST(UIStyle, PartsCarryTheirTextColourAndPicture) {
    platform::scene::Scene scene;
    platform::ui::UiBuilder root(scene.Root());
    auto white = root.Adopt(core::UIStyle::Button("Back", "Back", core::UIStyle::ColorIndexWhite, {240, 90}));
    auto caution = root.Adopt(core::UIStyle::Button("Delete", "Delete", core::UIStyle::ColorIndexCaution, {240, 90}));
    EXPECT_NE(white.Get<platform::ui::Button>(), nullptr);
    EXPECT_EQ(caution.Get<Image>()->color, core::UIStyle::ButtonColor(core::UIStyle::ColorIndexCaution));
    const Label* backText = scene.Find("Back/Label")->GetComponent<Label>();
    EXPECT_EQ(backText->GetText(), "Back");
    EXPECT_EQ(backText->color, core::UIStyle::Ink());
    EXPECT_EQ(scene.Find("Delete/Label")->GetComponent<Label>()->color, Color::White());

    auto heading = root.Adopt(core::UIStyle::Heading("Heading", "Album", 690));
    EXPECT_EQ(heading.Node().Rect().sizeDelta, platform::Vec2(690, core::UIStyle::HeadingHeight));
    EXPECT_EQ(scene.Find("Heading/Label")->GetComponent<Label>()->GetText(), "Album");
}

// The screens' heading bar: a title too long for the open bar shrinks to it, clear of its rounded
// ends, and its box does not follow the bar's width as the bar opens.
TEST(UIStyle, AHeadingsLongTitleShrinksToTheOpenBar) {
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope(manager);
    platform::scene::Scene scene;
    platform::ui::UiBuilder root(scene.Root());
    root.Adopt(
        core::UIHeading::Create("Heading", "Bist du ein Junge oder ein Mädchen? Bist du ein Junge oder ein Mädchen?"));
    const platform::scene::Node& bar = *scene.Find("Heading");
    const Label& title = *scene.Find("Heading/Label")->GetComponent<Label>();
    // Taken before the bar is narrowed below, as the later check compares with the open width.
    const float open = bar.Rect().LocalRect().width;
    EXPECT_LE(title.GetNode().Rect().LocalRect().width, open - 40.0f);
    // Being under 0.45 of the bar's height shows that the long title was shrunk to fit, not just
    // clipped.
    EXPECT_LT(title.ResolvedFontSize(), core::UIStyle::HeadingHeight * 0.45f);
    // Stands in for the bar part-way through opening. The title's box must keep the open width
    // less 48, or the text would be refitted on every frame of the animation.
    scene.Find("Heading")->Rect().sizeDelta.x = 100.0f;
    EXPECT_EQ(title.GetNode().Rect().LocalRect().width, open - 48.0f);
}

// One named animation on the frame drives both its own alpha and the dialog's scale, and calls
// back once for the set.
TEST(UIStyle, DialogFrameShowsAndHidesAsOneSet) {
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope(manager);
    platform::scene::Scene scene;
    platform::ui::UiBuilder root(scene.Root());
    platform::scene::Node& frame = root.Adopt(core::UIStyle::DialogFrame("Notice", 600, 315)).Node();
    platform::scene::Node* dialog = scene.Find("Notice/Dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Rect().sizeDelta, platform::Vec2(600, 315));
    ASSERT_NE(scene.Find("Notice/Backdrop"), nullptr);

    int shown = 0, hidden = 0;
    platform::tween::AnimationSet::Play(frame, "Show", [&] { ++shown; });
    // The start value applies as soon as Play is called, so the dialog never flashes at full alpha
    // for a frame.
    EXPECT_FLOAT_EQ(frame.GetComponent<platform::ui::CanvasGroup>()->alpha, 0.0f);
    // Twenty steps of 1/60 s make about 0.33 s, and only the unscaled delta moves.
    for (int i = 0; i < 20; ++i) manager.Step(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(dialog->Rect().localScale.x, 1.0f);
    platform::tween::AnimationSet::Play(frame, "Hide", [&] { ++hidden; });
    for (int i = 0; i < 20; ++i) manager.Step(0.0f, 1.0f / 60.0f);
    EXPECT_EQ(hidden, 1);
    // Hiding also deactivates the frame, with no help from the callback.
    EXPECT_FALSE(frame.ActiveSelf());
}

TEST(UIStyle, AScreenWithTitleThreeButtonsAndAShowTakesADozenLines) {
    platform::tween::TweenManager manager;
    platform::tween::ScopedTweenManager scope(manager);
    platform::scene::Scene scene;
    std::vector<std::string> pressed;
    bool shown = false;

    using platform::tween::TweenProperty;
    using platform::ui::Anchor;
    // The alpha animation uses only the first component of its start and end values, running from
    // 0 to 1 in 0.3 s. It needs the canvas group added just before it.
    platform::ui::UiBuilder screen =
        platform::ui::UiBuilder(scene.Root())
            .Child("Home")
            .Anchor(Anchor::Stretch)
            .Image(Color::FromRgba255(222, 238, 246))
            .CanvasGroup()
            .Animation("Show", TweenProperty::CanvasGroupAlpha, {0, 0, 0}, {1, 0, 0}, 0.3f);
    screen.Adopt(core::UIStyle::Heading("Heading", "Home", 690));
    platform::ui::UiBuilder menu =
        screen.Child("Menu").Anchor(Anchor::Bottom).Pos(0, 120).Size(420, 400).VerticalLayout(24);
    // The listener copies the name because the loop variable is gone when the button is pressed,
    // while the list is captured by reference and lives to the end of the test.
    for (const auto& [name, color] :
         {std::pair{"Play", core::UIStyle::ColorIndexNormal}, std::pair{"Album", core::UIStyle::ColorIndexSub},
          std::pair{"Settings", core::UIStyle::ColorIndexWhite}})
        menu.Adopt(core::UIStyle::Button(name, name, color, {400, 110}))
            .Get<platform::ui::Button>()
            ->onClick.AddListener([&pressed, name] { pressed.push_back(name); });
    platform::tween::AnimationSet::Play(screen.Node(), "Show", [&] { shown = true; });

    // About 0.33 s, just past the 0.3 s fade, so the callback has run.
    for (int i = 0; i < 20; ++i) manager.Step(0.0f, 1.0f / 60.0f);
    EXPECT_TRUE(shown);
    scene.Find("Home/Menu/Album")->GetComponent<platform::ui::Button>()->Press();
    // Exactly one entry shows that each button kept its own name and that only the pressed one
    // fired.
    EXPECT_EQ(pressed, std::vector<std::string>{"Album"});
    EXPECT_EQ(scene.Find("Home/Heading/Label")->GetComponent<Label>()->GetText(), "Home");
}

}  // namespace
