#include "platform/ui/Mask.h"

#include "OffscreenCanvas.h"
#include "platform/ui/Image.h"

namespace platform::ui {
namespace {

using testing::OffscreenCanvas;
using testing::Rgba;
using MaskTest = OffscreenCanvas;

TEST_F(MaskTest, ClipsDescendantsToItsRectAndNestedMasksIntersect) {
    scene::Node& mask = AddNode("mask", {200, 200});
    mask.AddComponent<Mask>();
    scene::Node& child = mask.CreateChild("child");
    child.Rect().sizeDelta = {600, 600};
    child.AddComponent<Image>().color = Color(1, 0, 0);
    scene::Node& inner = child.CreateChild("inner");
    inner.Rect().sizeDelta = {100, 100};
    inner.Rect().anchoredPosition = {100, 0};
    inner.AddComponent<Mask>();
    scene::Node& grandchild = inner.CreateChild("grandchild");
    grandchild.Rect().sizeDelta = {400, 400};
    grandchild.AddComponent<Image>().color = Color(0, 0, 1);
    AddNode("after", {50, 50}, {300, 0}).AddComponent<Image>().color = Color(0, 1, 0);

    const auto frame = RenderFrame();
    EXPECT_EQ(At(frame, 300, 640), (Rgba{255, 0, 0, 255}));  // inside the outer mask
    EXPECT_EQ(At(frame, 360, 500), (Rgba{0, 0, 0, 255}));    // child beyond the mask
    EXPECT_EQ(At(frame, 440, 640), (Rgba{0, 0, 255, 255}));  // inner mask ∩ outer mask
    EXPECT_EQ(At(frame, 480, 640), (Rgba{0, 0, 0, 255}));    // inner mask beyond the outer one
    EXPECT_EQ(At(frame, 660, 640), (Rgba{0, 255, 0, 255}));  // a sibling after the mask is not clipped
}

}  // namespace
}  // namespace platform::ui
