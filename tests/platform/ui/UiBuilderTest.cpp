/*
 * Builds small node trees through the chained builder and checks the components and rects that
 * result. Child and Adopt return a builder for a node below, and the calls chained on it set up
 * that node. Get looks at the builder's own node, while Made hands out a component the chain
 * created, even when it landed on a child. The scene has no canvas, so the fixture sets the root
 * size by hand, and rects are read without running a frame.
 */
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {
namespace {

class UiBuilderTest : public ::testing::Test {
protected:
    UiBuilderTest() { scene.Root().Rect().SetRootSize({720.0f, 1280.0f}); }
    scene::Scene scene;
    UiBuilder root{scene.Root()};
};

TEST_F(UiBuilderTest, AnchorPresetsPlaceNodesAgainstTheirParent) {
    // Offsets run from the anchored edge or corner, and the pivot sits there too: Top with y -40
    // and height 90 puts the lower edge at 1280 - 40 - 90 = 1150. On a stretched axis the size is
    // added to the parent's: -40 gives 720 - 40 = 680, which leaves 20 on each side.
    struct Case {
        Anchor anchor;
        Vec2 pos, size;
        Rect expected;  // in the parent's lower-left based canvas units
    } cases[] = {
        {Anchor::Top, {0, -40}, {600, 90}, {60, 1150, 600, 90}},
        {Anchor::BottomLeft, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {Anchor::Right, {-5, 0}, {50, 60}, {665, 610, 50, 60}},
        {Anchor::Center, {0, 0}, {100, 100}, {310, 590, 100, 100}},
        {Anchor::Stretch, {0, 0}, {-40, -20}, {20, 10, 680, 1260}},
        {Anchor::StretchTop, {0, 0}, {0, 80}, {0, 1200, 720, 80}},
        {Anchor::StretchLeft, {0, 0}, {30, 0}, {0, 0, 30, 1280}},
    };
    for (const Case& c : cases) {
        scene::Node& node = root.Child("Node").Anchor(c.anchor).Pos(c.pos.x, c.pos.y).Size(c.size.x, c.size.y).Node();
        const Rect local = node.Rect().LocalRect();
        // The local rect is in the node's own space, so its lower corner goes through the
        // transform before it is compared.
        const Vec2 min = node.Rect().LocalToWorld().Apply(local.Min());
        EXPECT_NEAR(min.x, c.expected.x, 1e-3f) << int(c.anchor);
        EXPECT_NEAR(min.y, c.expected.y, 1e-3f) << int(c.anchor);
        EXPECT_NEAR(local.width, c.expected.width, 1e-3f) << int(c.anchor);
        EXPECT_NEAR(local.height, c.expected.height, 1e-3f) << int(c.anchor);
    }
    // The first and third insets narrow the width, 720 - 10 - 30, the second and fourth the
    // height, 1280 - 20 - 40.
    scene::Node& inset = root.Child("Inset").Anchor(Anchor::Stretch).Inset(10, 20, 30, 40).Node();
    EXPECT_EQ(inset.Rect().LocalRect().Size(), Vec2(680, 1220));
}

TEST_F(UiBuilderTest, ButtonGetsImageTextAndClickAndHandsThemOut) {
    int clicks = 0;
    Button* kept = nullptr;
    UiBuilder ok = root.Child("Ok").Size(200, 80).Image(Color(1, 0, 0)).Button([&] { ++clicks; }).Keep(kept);
    ok.Label("OK", 32);
    ASSERT_NE(kept, nullptr);
    kept->Press();
    EXPECT_EQ(clicks, 1);
    // The text went to a stretched child, the image stays the node's graphic.
    scene::Node* text = scene.Find("Ok/Label");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(&ok.Made<ui::Label>(), text->GetComponent<ui::Label>());
    EXPECT_EQ(text->GetComponent<ui::Label>()->GetText(), "OK");
    // The text covers the whole button, so if it took raycasts it would be hit in place of the
    // image.
    EXPECT_FALSE(text->GetComponent<ui::Label>()->raycastTarget);
    EXPECT_EQ(text->Rect().LocalRect().Size(), Vec2(200, 80));
    EXPECT_EQ(ok.Get<Image>()->color, Color(1, 0, 0));

    // A node without a graphic carries its label itself.
    UiBuilder title = root.Child("Title").Label("Hello", 48);
    EXPECT_NE(title.Get<ui::Label>(), nullptr);
    EXPECT_EQ(title.Node().ChildCount(), 0);
}

TEST_F(UiBuilderTest, TogglesJoinTheirGroupAndShowTheirCheck) {
    UiBuilder row = root.Child("Row").HorizontalLayout(10).ToggleGroup();
    auto* group = row.Get<ToggleGroup>();
    std::vector<bool> changes;
    UiBuilder a = row.Child("A").Size(60, 60).Image(Color::White()).Toggle(true, {}, group);
    // Check ties the picture's visibility to the toggle's state and also stops it from taking
    // raycasts.
    a.Check(a.Child("Check").Size(40, 40).Image(Color(0, 0, 1)));
    UiBuilder b = row.Child("B")
                      .Size(60, 60)
                      .Image(Color::White())
                      .Toggle(
                          false, [&](bool on) { changes.push_back(on); }, group);
    b.Check(b.Child("Check").Size(40, 40).Image(Color(0, 0, 1)));
    EXPECT_FALSE(scene.Find("Row/A/Check")->GetComponent<Image>()->raycastTarget);
    b.Get<Toggle>()->SetIsOn(true);
    EXPECT_FALSE(a.Get<Toggle>()->IsOn());
    // Building b as off reported nothing; the one entry is the later switch to on.
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_FALSE(scene.Find("Row/A/Check")->ActiveSelf());
}

TEST_F(UiBuilderTest, DetachedPartsAreAdoptedAndSlicedPicturesSliceThemselves) {
    const auto texture = render::Texture::Create(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)).value();
    // The borders of 3 are what make an image sliced without being told to; Fill below overrides
    // that with Filled.
    const auto rounded = render::Sprite::Create(texture, {0, 0, 8, 8}, 0.5f, 0.5f, "r", 100.0f, {3, 3, 3, 3});
    const auto menuButton = [&](std::string name) {
        auto node = std::make_unique<scene::Node>(std::move(name));
        // The node is in no scene yet: the unique_ptr owns it until Adopt takes it over and puts
        // it under the root.
        UiBuilder(*node).Size(300, 90).Image(rounded, Color(0, 1, 0)).Button().Label("Menu", 30);
        return node;
    };
    UiBuilder part = root.Adopt(menuButton("Menu"));
    EXPECT_EQ(scene.Find("Menu"), &part.Node());
    EXPECT_EQ(part.Get<Image>()->type, ImageType::Sliced);
    EXPECT_NE(part.Get<Button>(), nullptr);
    EXPECT_NE(scene.Find("Menu/Label"), nullptr);

    UiBuilder gauge = root.Child("Gauge").Image(rounded).Fill(FillMethod::Radial360, FillOrigin::Top, 0.5f, false);
    EXPECT_EQ(gauge.Get<Image>()->type, ImageType::Filled);
    EXPECT_EQ(gauge.Get<Image>()->fillOrigin, FillOrigin::Top);
    EXPECT_FALSE(gauge.Get<Image>()->fillClockwise);

    UiBuilder panel = root.Child("Panel").CanvasGroup(0.5f).Animation("Show", tween::TweenProperty::CanvasGroupAlpha,
                                                                      {0, 0, 0}, {1, 0, 0}, 0.3f);
    EXPECT_EQ(panel.Made<tween::TweenAnimation>().id, "Show");
    EXPECT_TRUE(panel.Made<tween::TweenAnimation>().unscaled);
    // Adding the animation does not apply its start value: alpha stays at 0.5 and does not drop to
    // 0.
    EXPECT_FLOAT_EQ(panel.Get<CanvasGroup>()->alpha, 0.5f);
}

}  // namespace
}  // namespace platform::ui
