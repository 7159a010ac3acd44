/*
 * Drives the photo editor's rules without any scene: placing, focusing, dragging, changing and
 * removing stickers, cycling frames, and the two costume awards. The editor object moves between
 * main, sticker focus and the open picker, and most calls answer according to that state. A
 * sticker kind has to be chosen through the picker before a tap can place anything. Positions are
 * measured from the workspace's centre with y upwards. Frame choice and the award after a save are
 * static functions that work on the data passed in.
 */
#include "collection/PhotoEditorRules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/services/AnalyticsEventManager.h"
#include "game/GameBalance.h"

namespace collection {
namespace {

using game::GameBalance;

// A 720 x 1280 canvas: a 405 x 1100 workspace.
class PhotoEditorRulesTest : public ::testing::Test {
protected:
    // Opens and closes the picker as a user would. OpenPicker answers PLACED when it opens. A
    // failed ASSERT leaves this helper but not the test that called it.
    void Choose(StickerKind kind) {
        ASSERT_EQ(editor.OpenPicker(), PlaceResult::PLACED);
        editor.ClosePicker(kind);
    }
    void Fill(int count, StickerKind kind) {
        Choose(kind);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(editor.AddSticker({0, 0}), PlaceResult::PLACED);
            // Placing focuses the new sticker, so it is let go here; Fill ends in the main state
            // with nothing focused.
            editor.Unfocus();
        }
    }
    PhotoEditorRules editor{720, 1280};
    core::PlayerData player;
    const StickerKind critter122{GameBalance::FullStampCritterId, 122, 0};
    // A seal has zeros where the creature has its ids, and its own number in the last field.
    const StickerKind seal{0, 0, 3};
};

// Keeps the name of each record in the caller's vector. It holds a reference, so the vector has to
// outlive the sink.
class RecordingSink final : public core::AnalyticsSink {
public:
    explicit RecordingSink(std::vector<std::string>& names) : names_(names) {}
    void Write(core::AnalyticsRecord record) override { names_.push_back(record.name); }

private:
    std::vector<std::string>& names_;
};

TEST_F(PhotoEditorRulesTest, PlacingAndSavingAreLogged) {
    std::vector<std::string> names;
    core::AnalyticsEventManager::SetSink(std::make_unique<RecordingSink>(names));
    core::AnalyticsEventManager::SetAnalyticsCollectionEnabled(true);
    Fill(1, critter122);
    Fill(1, seal);
    editor.BeginSave();
    // The sink and the switch are static and would carry over into later tests. The sink also
    // refers to the local vector, so it is taken out before that goes away.
    core::AnalyticsEventManager::SetAnalyticsCollectionEnabled(false);
    core::AnalyticsEventManager::SetSink(nullptr);
    // One name for each sticker, by its kind, and one for the save; opening the picker adds none.
    EXPECT_EQ(names, (std::vector<std::string>{"qd_critter_stamp_added", "qd_special_stamp_added", "qd_save_photo"}));
}

TEST_F(PhotoEditorRulesTest, WorkspaceTapsAndTheDragClamp) {
    EXPECT_FLOAT_EQ(editor.workspaceHeight(), 1100);
    // 1100 / 1280 * 720 = 618.75, so the workspace keeps the canvas's proportions and reaches
    // 309.375 to each side of its centre.
    EXPECT_FLOAT_EQ(editor.workspaceWidth(), 1100.0f / 1280 * 720);
    // Nothing chosen yet: a tap places nothing.
    EXPECT_EQ(editor.OnTap({0, 0}), PlaceResult::IGNORED);
    Choose(seal);
    // 310 lies just outside the half width of 309.375, and 551 just outside the half height of
    // 550.
    EXPECT_EQ(editor.OnTap({310, 0}), PlaceResult::IGNORED);
    EXPECT_EQ(editor.OnTap({0, 551}), PlaceResult::IGNORED);
    EXPECT_EQ(editor.OnTap({100, -500}), PlaceResult::PLACED);
    EXPECT_EQ(editor.status(), EditorState::STAMP_FOCUS);
    // A tap elsewhere while focused only unfocuses.
    EXPECT_EQ(editor.OnTap({0, 0}), PlaceResult::IGNORED);
    EXPECT_EQ(editor.status(), EditorState::MAIN);
    EXPECT_EQ(editor.stickers().size(), 1u);

    // Each axis is clamped by itself, and dragging works without focus. An index with no sticker
    // gives an empty result.
    const auto at = editor.DragSticker(0, {1000, -1000});
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->x, editor.workspaceWidth() / 2);
    EXPECT_FLOAT_EQ(at->y, -550);
    EXPECT_FALSE(editor.DragSticker(5, {0, 0}));
}

TEST_F(PhotoEditorRulesTest, StickersAndTheRemoveButtonKeepClearOfTheButtonsOverThePhoto) {
    const float right = editor.workspaceWidth() / 2;
    // A button over the lower right corner and one over the upper left.
    editor.SetCovered({{{right - 80, -560}, {right + 20, -520}}, {{-right - 20, 520}, {-right + 80, 560}}});
    Choose(seal);
    ASSERT_EQ(editor.AddSticker({0, 0}), PlaceResult::PLACED);
    struct Case {
        Point2 wanted;
        float margin;
        Point2 expected;
    };
    // With right = 309.375 the lower button spans x 229.375 to 329.375 and has its top at -520. A
    // point that lands on it moves up to 2 above that edge: -518 with no margin, and -520 + 28 + 2
    // = -490 with a margin of 28. The margin also keeps the point 28 inside the photo's edge.
    const Case cases[] = {
        {{1000, -1000}, 0, {right, -518}},               // dragged into the corner: just above the button
        {{right - 200, -1000}, 0, {right - 200, -550}},  // beside the button: on the edge
        {{-1000, 1000}, 0, {-right, 518}},               // the upper left: just below the other button
        {{right + 5, 0}, 28, {right - 28, 0}},           // the remove button: inside the photo
        {{right, -550}, 28, {right - 28, -490}},         // and above the button
        {{0, 0}, 28, {0, 0}},
    };
    for (const Case& c : cases) {
        const Point2 at = editor.KeepClear(c.wanted, c.margin);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.wanted.x << ", " << c.wanted.y;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.wanted.x << ", " << c.wanted.y;
    }
    // Dragging uses the same rule with no margin, so it ends where the first case does.
    const auto dragged = editor.DragSticker(0, {1000, -1000});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(*dragged, (Point2{right, -518}));
}

TEST_F(PhotoEditorRulesTest, ThirtiethStickerAwardsTheCostumeAndTheThirtyFirstIsRefused) {
    Fill(29, critter122);
    EXPECT_FALSE(editor.EarnsFullStampCostume(player));
    EXPECT_TRUE(editor.RodAvailable());
    // The award turns true with the 30th sticker itself, while that one is still focused.
    ASSERT_EQ(editor.AddSticker({0, 0}), PlaceResult::PLACED);
    EXPECT_TRUE(editor.EarnsFullStampCostume(player));
    EXPECT_FALSE(editor.RodAvailable());
    editor.Unfocus();
    // Being full is answered before anything else: adding, tapping and opening the picker all give
    // FULL and leave the count at 30.
    EXPECT_EQ(editor.AddSticker({0, 0}), PlaceResult::FULL);
    EXPECT_EQ(editor.OnTap({0, 0}), PlaceResult::FULL);
    EXPECT_EQ(editor.OpenPicker(), PlaceResult::FULL);
    EXPECT_EQ(editor.stickers().size(), 30u);

    player.costumeList.assign(30, false);
    // The same full photo earns nothing once the costume is owned.
    player.costumeList[GameBalance::FullStampCostumeId] = true;
    EXPECT_FALSE(editor.EarnsFullStampCostume(player));
}

TEST_F(PhotoEditorRulesTest, OneSealAmongThemPreventsTheCostume) {
    Fill(1, seal);
    // 1 + 29 = 30 stickers fill the photo, but only 29 of them are the creature.
    Fill(29, critter122);
    EXPECT_TRUE(editor.IsFull());
    EXPECT_FALSE(editor.EarnsFullStampCostume(player));
}

TEST_F(PhotoEditorRulesTest, PressesFocusAndTapsUnfocusOnlyInMainAndFocusStates) {
    Fill(2, seal);
    EXPECT_TRUE(editor.OnStickerDown(0));
    EXPECT_EQ(editor.focusIndex(), 0u);
    // The click that belongs to the focusing press must not undo it. OnStickerClick returns true
    // when it unfocuses.
    EXPECT_FALSE(editor.OnStickerClick(0));
    // A second press on the focused sticker marks it; the tap then unfocuses.
    EXPECT_FALSE(editor.OnStickerDown(0));
    EXPECT_TRUE(editor.OnStickerClick(0));
    EXPECT_FALSE(editor.focusIndex());
    // Pressing, dragging and letting go keeps the focus.
    editor.OnStickerDown(1);
    editor.OnStickerDown(1);
    editor.DragSticker(1, {10, 10});
    // The drag cleared the mark set by the second press, so this click leaves the focus alone.
    EXPECT_FALSE(editor.OnStickerClick(1));
    EXPECT_EQ(editor.focusIndex(), 1u);
    editor.Unfocus();

    // With the picker open the stickers underneath take no press.
    ASSERT_EQ(editor.OpenPicker(), PlaceResult::PLACED);
    EXPECT_FALSE(editor.OnStickerDown(0));
    EXPECT_EQ(editor.status(), EditorState::STAMPS);
    EXPECT_FALSE(editor.focusIndex());
    editor.ClosePicker(std::nullopt);
    // An index past the last sticker is ignored.
    EXPECT_FALSE(editor.OnStickerDown(9));

    editor.OnStickerDown(0);
    EXPECT_TRUE(editor.RemoveFocused());
    EXPECT_EQ(editor.stickers().size(), 1u);
    EXPECT_EQ(editor.status(), EditorState::MAIN);
    // Removing ended the focus, so a second call has nothing to remove.
    EXPECT_FALSE(editor.RemoveFocused());
}

TEST_F(PhotoEditorRulesTest, ToolsOnTheFocusedSticker) {
    Fill(1, seal);
    // Without a focused sticker the result is empty, so the loop below may read the target only
    // after the press.
    EXPECT_FALSE(editor.ScaleFocused());
    editor.OnStickerDown(0);
    std::string steps;
    // std::to_string gives six decimals, such as 1.500000; the first three characters are enough
    // to compare.
    for (int i = 0; i < 4; ++i) steps += std::to_string(editor.ScaleFocused()->target).substr(0, 3) + " ";
    EXPECT_EQ(steps, "1.5 2.0 2.5 1.0 ");
    // After 2.5 the size wraps back to 1, which is a step down and so has the other sound.
    EXPECT_STREQ(PhotoEditorRules::NextScale(2.5f).sound, "Se_Ui_Button_Reduce");
    EXPECT_STREQ(PhotoEditorRules::NextScale(2.0f).sound, "Se_Ui_Button_Expand");
    editor.RotateFocused();
    editor.ReflectFocused();
    EXPECT_EQ(editor.stickers()[0].stamp.rotationZ(), -45);
    EXPECT_FALSE(editor.stickers()[0].stamp.left());
}

TEST_F(PhotoEditorRulesTest, FrameCyclingSkipsLockedFrames) {
    // The last field is the collection: rows 0 and 1 belong to collection 1, rows 2 and 3 to
    // collection 2, which the flag opens.
    const std::vector<core::PhotoFrameData> frames{{1, 0, 1, 260, 560, 1},
                                                   {2, 0, 2, 260, 560, 1},
                                                   {3, 0, 3, 260, 560, 2},
                                                   {4, 0, 4, 260, 560, 2}};
    EXPECT_EQ(PhotoEditorRules::NextFrameIndex(0, frames, false), 1);
    EXPECT_EQ(PhotoEditorRules::NextFrameIndex(1, frames, false), 0);
    EXPECT_EQ(PhotoEditorRules::NextFrameIndex(1, frames, true), 2);
    EXPECT_EQ(PhotoEditorRules::NextFrameIndex(3, frames, true), 0);
    // A row past the end starts again at 0.
    EXPECT_EQ(PhotoEditorRules::NextFrameIndex(7, frames, true), 0);
    EXPECT_EQ(PhotoEditorRules::FrameIndexOf(frames, 3, 1), 2);
    // Id 9 is in no row, so the answer is 1, the value passed as the third argument.
    EXPECT_EQ(PhotoEditorRules::FrameIndexOf(frames, 9, 1), 1);
}

TEST_F(PhotoEditorRulesTest, OnlyAWrittenFirstPhotoAwardsAPartnerCostume) {
    Fill(1, seal);
    editor.OnStickerDown(0);
    editor.BeginSave();
    EXPECT_EQ(editor.status(), EditorState::MAIN);
    EXPECT_FALSE(editor.focusIndex());

    std::vector<core::CostumeData> costumes(4);
    for (int i = 0; i < 4; ++i) costumes[static_cast<size_t>(i)].id = i + 1;
    costumes[1].player = 1;
    costumes[3].player = 2;
    player.costumeList.assign(5, false);
    // Ids 2 and 4 are the costumes with a partner. Id 2 is owned already, so the award has to be
    // 4.
    player.costumeList[2] = true;

    EXPECT_FALSE(PhotoEditorRules::AfterSave(false, player, costumes));
    EXPECT_FALSE(player.isDonePhotoSave);
    EXPECT_EQ(PhotoEditorRules::AfterSave(true, player, costumes), 4);
    EXPECT_TRUE(player.isDonePhotoSave);
    // isDonePhotoSave is set by now, so a second written photo awards nothing.
    EXPECT_FALSE(PhotoEditorRules::AfterSave(true, player, costumes));

    core::PlayerData owner;
    owner.costumeList.assign(5, true);
    EXPECT_FALSE(PhotoEditorRules::AfterSave(true, owner, costumes));
    // With nothing left to award, the flag stays unset even though the photo was written.
    EXPECT_FALSE(owner.isDonePhotoSave);
}

}  // namespace
}  // namespace collection
