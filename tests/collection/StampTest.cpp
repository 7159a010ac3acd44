/*
 * Runs the sticker component in a live scene and checks that its image, scale and node follow the
 * state changes. Reflect, Rotate and Remove take an action and a duration; with a duration above
 * 0, Run must pass the time before the result is checked. A sticker gets its sprites from Reset,
 * either with seal data or from another sticker.
 */
#include "collection/Stamp.h"

#include <gtest/gtest.h>

#include "../core/ScreenFixture.h"
#include "core/ui/UtilAssets.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"

namespace collection {
namespace {

class StampTest : public ScreenFixture {
protected:
    Stamp& Make() { return Stamp::Create(engine.GetScene().Root()); }
    // A seal from the pack (two sprites: drawn and mirrored) and a one-sprite sheet of it.
    core::StampData seal{.id = 3};
    // The pack's sheet has two sprites, so the one-sprite case is made by copying just the first.
    Stamp::Sheet OneSprite() {
        auto sheet = Util::GetStampSprites(3);
        return std::make_shared<const std::vector<platform::render::SpriteRef>>(1, sheet.value().front());
    }
};

TEST_F(StampTest, MirroringSwapsSpritesOrFlipsAOneSpriteSheet) {
    Stamp& two = Make();
    two.Reset(seal);
    ASSERT_EQ(two.GetSprites()->size(), 2u);
    two.Reflect({}, 0);
    EXPECT_EQ(two.MainImage().GetSprite(), (*two.GetSprites())[1]);
    EXPECT_FLOAT_EQ(two.Main().Rect().localScale.x, 1);

    Stamp& one = Make();
    one.Reset(seal, OneSprite());
    bool called = false;
    // With 0 the flip is immediate and the action is skipped, unlike Remove, which calls its
    // action even then.
    one.Reflect([&] { called = true; }, 0);
    EXPECT_FLOAT_EQ(one.Main().Rect().localScale.x, -1);
    EXPECT_FALSE(called) << "an instant mirror calls no action";
    one.Reflect([&] { called = true; }, 0.2f);
    Run(0.3f);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(one.Main().Rect().localScale.x, 1);
    EXPECT_EQ(one.MainImage().GetSprite(), (*one.GetSprites())[0]);
}

TEST_F(StampTest, TurnsAreKeptWithinAFullCircleAndSizeFollowsTheSprite) {
    Stamp& stamp = Make();
    stamp.Reset(seal);
    // The turns are issued back to back while earlier ones are still animating, so the state must
    // add up each turn at once rather than read the angle on screen.
    for (int i = 0; i < 8; ++i) stamp.Rotate(-45, {}, 0.2f);
    Run(0.3f);
    EXPECT_EQ(stamp.State().rotationZ(), -360);
    stamp.Rotate(-45, {}, 0.2f);
    Run(0.3f);
    EXPECT_EQ(stamp.State().rotationZ(), -45);
    EXPECT_FLOAT_EQ(stamp.Main().Rect().localRotationZ, -45);
    // The pack's seals are 320 pixels wide: the base size exactly.
    EXPECT_EQ(stamp.UpdateSize(60).x, 60);
    EXPECT_EQ(stamp.GetNode().Rect().sizeDelta.y, 60);
}

TEST_F(StampTest, CopiesShareTheSheetAndAnEmptySourceChangesNothing) {
    Stamp& source = Make();
    source.Reset(seal);
    Stamp& copy = Make();
    copy.Reset(source);
    // Sheets are shared pointers, so equality here means the very same sheet, not equal contents.
    EXPECT_EQ(copy.GetSprites(), source.GetSprites());
    EXPECT_EQ(copy.GetStampData()->id, 3);
    Stamp& empty = Make();
    // empty was never Reset, so it has no data to hand over and copy must keep what it had.
    copy.Reset(empty);
    EXPECT_EQ(copy.GetStampData()->id, 3);
    EXPECT_EQ(copy.GetSprites(), source.GetSprites());
}

TEST_F(StampTest, RemoveAtOnceDestroysAndCallsBackInTheSameCall) {
    Stamp& stamp = Make();
    stamp.Reset(seal);
    bool called = false;
    stamp.Remove([&] { called = true; }, 0);
    EXPECT_TRUE(called);
    EXPECT_TRUE(stamp.GetNode().IsDestroyed());
    Stamp& animated = Make();
    animated.Reset(seal);
    called = false;
    animated.Remove([&] { called = true; }, 0.2f);
    EXPECT_FALSE(called);
    Run(0.3f);
    EXPECT_TRUE(called);
}

TEST_F(StampTest, AStickerWithoutAnEditorTakesNoDrag) {
    Stamp& stamp = Make();
    stamp.Reset(seal);
    stamp.SetAnchoredPosition({10, 20});
    platform::ui::PointerEventData event;
    stamp.OnBeginDrag(event);
    stamp.OnDrag(event);
    EXPECT_EQ(stamp.AnchoredPosition().x, 10);
    EXPECT_EQ(stamp.AnchoredPosition().y, 20);
    EXPECT_EQ(stamp.HandledPointerEvents() & static_cast<uint32_t>(platform::ui::PointerEvent::Drag), 0u);
}

}  // namespace
}  // namespace collection
