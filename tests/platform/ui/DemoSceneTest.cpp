#include "platform/ui/DemoScene.h"

#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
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
        BuildDemoScene(engine.GetScene());
        canvas = engine.GetScene().FindComponent<Canvas>();
        events = engine.GetScene().FindComponent<EventSystem>();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(events, nullptr);
        EventSystem::InstallInputHook(engine);
        engine.SetRenderHook([this] {
            renderer->BeginFrame(0, 0, 0);
            canvas->Render(*renderer);
            auto pixels = renderer->ReadPixels();
            if (pixels.ok()) frame = std::move(pixels).value();
            renderer->EndFrame();
        });
        engine.Step(1.0f / 60.0f);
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

    scene::Engine engine;
    std::unique_ptr<render::Renderer> renderer;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
    render::PixelBuffer frame;
    const Rgb background{30, 34, 40};
};

TEST_F(DemoSceneTest, ButtonIsDrawnInItsColourWhereItStands) {
    ASSERT_EQ(frame.width, 720);
    EXPECT_TRUE(Near(At(40, 1180), {60, 200, 220}));
    EXPECT_TRUE(Near(At(250, 1200), {250, 200, 0}));
}

TEST_F(DemoSceneTest, RichTextIsDrawn) {
    int inked = 0;
    for (int x = 30; x < 690; x += 2)
        for (int y = 130; y < 190; y += 2)
            if (!Near(At(float(x), float(y)), background, 10)) ++inked;
    EXPECT_GT(inked, 100);
}

TEST_F(DemoSceneTest, MaskClipsItsLargerChild) {
    EXPECT_TRUE(Near(At(400, 260), {250, 60, 60}));
    EXPECT_TRUE(Near(At(420, 380), background));
    EXPECT_TRUE(Near(At(340, 300), background));
}

TEST_F(DemoSceneTest, RotatedImageCoversItsTurnedCorners) {
    // The unrotated square's upper-right corner is empty; the corner turned 30 degrees is drawn.
    EXPECT_TRUE(Near(At(305, 355), background));
    EXPECT_FALSE(Near(At(270, 374), background));
    EXPECT_FALSE(Near(At(90, 300), background));
}

TEST_F(DemoSceneTest, PickerButtonOpensADatePickerThatAnswersOnCancel) {
    Tap(140, 60);
    auto* picker = engine.GetScene().FindComponent<DatePicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsShowing());
    engine.Step(1.0f / 60.0f);
    const Vec2 cancel = picker->CancelButton()->GetNode().Rect().WorldPosition();
    Tap(cancel.x, cancel.y);
    EXPECT_FALSE(picker->IsShowing());
    const auto* label = engine.GetScene().Find("Demo/PickedDate/Label")->GetComponent<Label>();
    EXPECT_EQ(label->GetText(), "Cancelled");
}

TEST_F(DemoSceneTest, TimeButtonOpensATimePickerThatAnswersOnOk) {
    Tap(340, 60);
    auto* picker = engine.GetScene().FindComponent<TimePicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->IsShowing());
    picker->StepMinute(1);
    engine.Step(1.0f / 60.0f);
    const Vec2 ok = picker->OkButton()->GetNode().Rect().WorldPosition();
    Tap(ok.x, ok.y);
    EXPECT_FALSE(picker->IsShowing());
    const auto* label = engine.GetScene().Find("Demo/PickedDate/Label")->GetComponent<Label>();
    EXPECT_EQ(label->GetText(), "19:31");
}

}  // namespace
}  // namespace platform::ui
