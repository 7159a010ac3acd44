#include "platform/ui/DemoScene.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/ScopedTweenManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TimePicker.h"

namespace platform::ui {
namespace {

struct Rgb {
    int r, g, b;
};

class DemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = render::Renderer::Create({.width = 720, .height = 1280, .window = false});
        ASSERT_TRUE(created.ok()) << created.error();
        renderer = std::move(created).value();
        tweens.InstallInto(engine);
        BuildDemoScene(engine.GetScene());
        canvas = engine.GetScene().FindComponent<Canvas>();
        events = engine.GetScene().FindComponent<EventSystem>();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(events, nullptr);
        EventSystem::InstallInputHook(engine);
        // A few frames lay the page out and start its components; drawn once at the end.
        for (int i = 0; i < 4; ++i) engine.Step(1.0f / 60.0f);
        Render();
    }

    // Draws the scene as it stands, without stepping it.
    void Render() {
        renderer->BeginFrame(0, 0, 0);
        canvas->Render(*renderer);
        auto pixels = renderer->ReadPixels();
        if (pixels.ok()) frame = std::move(pixels).value();
        renderer->EndFrame();
    }

    // The frame as a picture in the build folder, to look at.
    void SaveScreenshot(const char* name) const {
        std::filesystem::create_directories(std::filesystem::path(BB_BINARY_DIR) / "screenshots");
        EXPECT_TRUE(
            render::PngWriter::Save(frame, std::filesystem::path(BB_BINARY_DIR) / "screenshots" / name, true).ok());
    }

    // Canvas units from the lower left; the canvas is drawn at scale 1.
    Rgb At(float x, float y) const {
        const int px = int(x);
        const int py = 1280 - 1 - int(y);
        const uint8_t* p = &frame.pixels[(size_t(py) * size_t(frame.width) + size_t(px)) * 4];
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 4) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    void Tap(float x, float y) {
        events->PointerDown({x, 1280.0f - y});
        events->PointerUp({x, 1280.0f - y});
        engine.Step(1.0f / 60.0f);
    }

    tween::TweenManager tweens;
    tween::ScopedTweenManager scope{tweens};
    scene::Engine engine;
    std::unique_ptr<render::Renderer> renderer;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    render::PixelBuffer frame;
    // The page behind the cards, and the cards' white.
    const Rgb background{222, 238, 246};
    const Rgb card{247, 247, 247};
    const Rgb track{205, 218, 228};
    const Rgb normal{60, 200, 220};
    const Rgb sub{250, 200, 0};
};

TEST_F(DemoSceneTest, NineSlicePanelsAndButtonsHaveRoundCornersAndFlatMiddles) {
    SaveScreenshot("demo-ui.png");
    ASSERT_EQ(frame.width, 720);
    // The controls card spans 8..712 x 904..1166: its corners are round, its edges and middle
    // white.
    for (Vec2 corner : {Vec2{9, 905}, Vec2{711, 905}, Vec2{10, 1164}, Vec2{710, 1164}})
        EXPECT_TRUE(Near(At(corner.x, corner.y), background)) << corner.x << ", " << corner.y;
    EXPECT_TRUE(Near(At(14, 1035), card, 8));
    EXPECT_TRUE(Near(At(360, 1060), card, 8));
    // The blue button (40..240 x 1065..1145) is shaded blue off its text, round at the corner.
    EXPECT_TRUE(Near(At(60, 1090), {55, 185, 203}, 12));
    EXPECT_TRUE(Near(At(280, 1090), {231, 185, 0}, 12));
    EXPECT_FALSE(Near(At(41, 1144), {55, 185, 203}, 40));
}

TEST_F(DemoSceneTest, RadialAndBarFillsCoverTheirShare) {
    // Three quarters clockwise from the top: every quarter but the upper left is filled.
    EXPECT_TRUE(Near(At(640, 340), normal));
    EXPECT_TRUE(Near(At(640, 260), normal));
    EXPECT_TRUE(Near(At(560, 260), normal));
    EXPECT_TRUE(Near(At(560, 340), track));
    // The bar (30..350) is filled to 60 percent, up to x 222.
    EXPECT_TRUE(Near(At(40, 196), sub, 12));
    EXPECT_TRUE(Near(At(215, 196), sub, 12));
    EXPECT_TRUE(Near(At(232, 196), track, 12));
}

TEST_F(DemoSceneTest, CanvasGroupFadeDrawsItsSubtreeAtTheGroupsAlpha) {
    scene::Node* fade = engine.GetScene().Find("Demo/Fade");
    ASSERT_NE(fade, nullptr);
    auto* group = fade->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    const Vec2 probe{400, 180};
    group->alpha = 1.0f;
    Render();
    const Rgb opaque = At(probe.x, probe.y);
    group->alpha = 0.0f;
    Render();
    const Rgb under = At(probe.x, probe.y);
    EXPECT_FALSE(Near(opaque, under, 40));

    // The breathing animation moves the alpha; the drawing follows it.
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    Render();
    const float alpha = group->alpha;
    EXPECT_GT(alpha, 0.25f);
    EXPECT_LT(alpha, 1.0f);
    const auto mix = [alpha](int a, int b) { return int(std::lround(alpha * float(a) + (1 - alpha) * float(b))); };
    EXPECT_TRUE(
        Near(At(probe.x, probe.y), {mix(opaque.r, under.r), mix(opaque.g, under.g), mix(opaque.b, under.b)}, 6));
}

TEST_F(DemoSceneTest, RichTextIsDrawn) {
    int inked = 0;
    for (int x = 30; x < 690; x += 2)
        for (int y = 90; y < 135; y += 2)
            if (!Near(At(float(x), float(y)), background, 10)) ++inked;
    EXPECT_GT(inked, 100);
}

TEST_F(DemoSceneTest, MaskClipsItsLargerChild) {
    // The mask is 268..368 x 250..350 over a red panel three times its size with a white stripe.
    EXPECT_TRUE(Near(At(300, 262), {250, 60, 60}));
    EXPECT_TRUE(Near(At(318, 300), {255, 255, 255}));
    EXPECT_TRUE(Near(At(318, 240), card, 8));
    EXPECT_TRUE(Near(At(318, 360), card, 8));
}

TEST_F(DemoSceneTest, RotatedImageCoversItsTurnedCorners) {
    // The unrotated square's upper-right corner is empty; towards the corner turned 30 degrees
    // the button is drawn.
    EXPECT_TRUE(Near(At(245, 345), card, 8));
    EXPECT_FALSE(Near(At(211, 348), card, 30));
    EXPECT_FALSE(Near(At(198, 300), card, 30));
}

TEST_F(DemoSceneTest, PickerButtonOpensADatePickerThatAnswersOnCancel) {
    Tap(120, 44);
    auto* picker = engine.GetScene().FindComponent<DatePicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsShowing());
    engine.Step(1.0f / 60.0f);
    Render();
    SaveScreenshot("demo-ui-date-picker.png");
    const Vec2 cancel = picker->CancelButton()->GetNode().Rect().WorldPosition();
    Tap(cancel.x, cancel.y);
    EXPECT_FALSE(picker->IsShowing());
    const auto* label = engine.GetScene().Find("Demo/PickedDate")->GetComponent<Label>();
    EXPECT_EQ(label->GetText(), "Cancelled");
}

TEST_F(DemoSceneTest, TimeButtonOpensATimePickerThatAnswersOnOk) {
    Tap(345, 44);
    auto* picker = engine.GetScene().FindComponent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsShowing());
    picker->StepMinute(1);
    engine.Step(1.0f / 60.0f);
    const Vec2 ok = picker->OkButton()->GetNode().Rect().WorldPosition();
    Tap(ok.x, ok.y);
    EXPECT_FALSE(picker->IsShowing());
    const auto* label = engine.GetScene().Find("Demo/PickedDate")->GetComponent<Label>();
    EXPECT_EQ(label->GetText(), "19:31");
}

}  // namespace
}  // namespace platform::ui
