/*
 * Checks canvas layout, coordinate conversion, draw order and group alpha, partly by computing
 * values and partly by rendering a frame and reading pixels back. The fixture comes from
 * OffscreenCanvas, which supplies the scene, the canvas and the helpers for adding nodes and
 * sampling a frame. Nodes are built first, then a frame is rendered and sampled, usually at the
 * centre pixel (360, 640). Changes to nodes between frames show up in the next render.
 */
#include "platform/ui/Canvas.h"

#include <functional>
#include <vector>

#include "OffscreenCanvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

using testing::OffscreenCanvas;
using testing::Rgba;
using CanvasTest = OffscreenCanvas;

TEST_F(CanvasTest, ReferenceSizeFitsTheScreenAndTheOtherAxisGrows) {
    // The expected sizes follow from a 720 x 1280 reference. The ratios are 360/720 = 0.5 and
    // 800/1280 = 0.625. The smaller one wins, so the height grows to 800/0.5 = 1600.
    canvas->SetScreenSize(360, 800);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(canvas->CanvasSizeDelta(), Vec2(720, 1600));
    EXPECT_EQ(scene.Root().Rect().LocalRect().Size(), Vec2(720, 1600));
    // Now the width has room to spare: the ratios are 2 and 1, so the scale is 1 and the canvas
    // becomes 1440 wide.
    canvas->SetScreenSize(1440, 1280);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(canvas->CanvasSizeDelta(), Vec2(1440, 1280));
    EXPECT_FLOAT_EQ(canvas->ReferencePixelsPerUnit(), 100.0f);
}

TEST_F(CanvasTest, ScreenToLocalInvertsTheDrawTransform) {
    canvas->SetScreenSize(360, 640);
    scene::Node& node = AddNode("node", {100, 100}, {50, -100});
    // Rotation, scale and an offset are all set, so the way back has to undo each of them in the
    // right order.
    node.Rect().localRotationZ = 30;
    node.Rect().localScale = {2, 2, 1};
    const Vec2 local{10, 20};
    const Vec2 screen = canvas->CanvasToScreen(canvas->NodeToCanvas(node).Apply(local));
    const Vec2 back = canvas->ScreenToLocal(node, screen);
    EXPECT_NEAR(back.x, local.x, 1e-3);
    EXPECT_NEAR(back.y, local.y, 1e-3);
    // The canvas centre is the screen centre; y flips.
    EXPECT_EQ(canvas->ScreenToCanvas({180, 0}), Vec2(360, 1280));
}

TEST_F(CanvasTest, SiblingOrderIsDrawOrderAndSortingOverrideMakesLayers) {
    scene::Node& back = AddNode("back", {200, 200});
    back.AddComponent<Image>().color = Color(1, 0, 0);
    scene::Node& front = AddNode("front", {200, 200});
    front.AddComponent<Image>().color = Color(0, 1, 0);
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{0, 255, 0, 255}));
    back.SetAsLastSibling();
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{255, 0, 0, 255}));
    // A negative override draws before the whole canvas, children included.
    back.sortingOverride = -2;
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{0, 255, 0, 255}));
    // The lower of two overrides draws first: -5 goes beneath -2, so red is on top again.
    front.sortingOverride = -5;
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{255, 0, 0, 255}));
}

// Counts its draws; draws nothing.
struct CountedGraphic : Graphic {
    int draws = 0;
    void Draw(DrawContext&) override { ++draws; }
};

// Whatever an opaque full-screen layer covers is not drawn; a layer with any see-through part
// (faded, translucent, smaller than the screen, turned, with an effect) hides nothing.
TEST_F(CanvasTest, AnOpaqueFullScreenLayerSkipsWhatItHides) {
    auto& beneath = AddNode("beneath", {100, 100}).AddComponent<CountedGraphic>();
    // Stretched anchors with a size of 0 make the cover fill its parent, here the whole canvas.
    // The size is a difference from the parent, which is why -2 further down makes it narrower.
    scene::Node& cover = UiBuilder(scene.Root()).Child("cover").Anchor(Anchor::Stretch).Size(0, 0).Node();
    Image& fill = cover.AddComponent<Image>();
    fill.color = Color(0.2f, 0.4f, 0.6f);
    auto& above = AddNode("above", {100, 100}).AddComponent<CountedGraphic>();
    const auto frame = RenderFrame();
    EXPECT_EQ(beneath.draws, 0);
    EXPECT_EQ(above.draws, 1);
    // The fill colour in bytes: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    EXPECT_TRUE(Near(At(frame, 5, 5), {51, 102, 153, 255}));

    // Each entry switches one reason for being see-through on or off. The amounts are small, such
    // as 0.99 alpha or a turn of 1, because even a slight one must stop the skipping.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> seeThrough = {
        {"faded by its group", [&](bool on) { cover.AddComponent<CanvasGroup>().alpha = on ? 0.99f : 1.0f; }},
        {"translucent", [&](bool on) { fill.color.a = on ? 0.9f : 1.0f; }},
        {"smaller than the screen",
         [&](bool on) {
             cover.Rect().sizeDelta = on ? Vec2{-2, 0} : Vec2{0, 0};
         }},
        {"turned", [&](bool on) { cover.Rect().localRotationZ = on ? 1.0f : 0.0f; }},
    };
    for (const auto& [name, set] : seeThrough) {
        SCOPED_TRACE(name);
        set(true);
        beneath.draws = 0;
        RenderFrame();
        EXPECT_EQ(beneath.draws, 1);
        set(false);
        // The group stays on the cover after its case. Left faded, it would make the later cases
        // pass without testing their own reason.
        if (auto* group = cover.GetComponent<CanvasGroup>()) group->alpha = 1.0f;
    }
    beneath.draws = 0;
    // With each reason switched off again the cover must hide the lower node as at the start, so
    // no case leaves a lasting effect.
    RenderFrame();
    EXPECT_EQ(beneath.draws, 0);
}

TEST_F(CanvasTest, CanvasGroupAlphaMultipliesDownTheTree) {
    scene::Node& outer = AddNode("outer", {300, 300});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    scene::Node& inner = outer.CreateChild("inner");
    inner.Rect().sizeDelta = {200, 200};
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    inner.AddComponent<Image>().color = Color(1, 1, 1);
    auto frame = RenderFrame();
    // Two groups at 0.5 give 0.25, and a quarter of 255 over black is about 64. Ignoring the
    // parents leaves a single 0.5, about 128.
    EXPECT_TRUE(Near(At(frame, 360, 640), {64, 64, 64, 255}));
    inner.GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    frame = RenderFrame();
    EXPECT_TRUE(Near(At(frame, 360, 640), {128, 128, 128, 255}));
    // The inner group must follow its parents again, or the outer zero would not reach the image.
    outer.GetComponent<CanvasGroup>()->alpha = 0;
    inner.GetComponent<CanvasGroup>()->ignoreParentGroups = false;
    EXPECT_EQ(At(RenderFrame(), 360, 640), (Rgba{0, 0, 0, 255}));
}

TEST_F(CanvasTest, DrawsAtTheScreenScale) {
    // Half the reference size in each direction, so canvas units are drawn at scale 0.5.
    auto small = render::Renderer::Create({.width = 360, .height = 640, .window = false});
    ASSERT_TRUE(small.ok());
    AddNode("box", {100, 100}, {-200, 0}).AddComponent<Image>().color = Color(1, 1, 0);
    (*small)->BeginFrame();
    canvas->Render(**small);
    const auto frame = (*small)->ReadPixels().value();
    // The box centre is at 360 - 200 = 160 canvas units, which is pixel 80, and its 100 units
    // cover pixels 55 to 105. The screen centre at 180 is outside and stays black.
    EXPECT_EQ(At(frame, 80, 320), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(At(frame, 180, 320), (Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace platform::ui
