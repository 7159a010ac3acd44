/*
 * Drives the brushing diagram in a HUD scene and checks which parts light up and how the brush
 * moves. Reset loads a list of areas and each UpdateAssist takes the next one, whitening the old
 * parts before lighting the new. Closed-mouth areas use the parts lists ending in 0 and open-mouth
 * areas those ending in 1, with one diagram visible at a time. Show and Hide control the whole
 * node separately from the list.
 */
#include "game/BrushingAssist.h"

#include "HudFixture.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

class BrushingAssistTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        assist = &BrushingAssist::Build(Root());
        assist->Init();
    }
    // The highlighted parts of a half, by index.
    std::vector<int> Lit(const std::vector<platform::ui::Image*>& parts) const {
        std::vector<int> lit;
        // A part counts only if its own node is active and its colour equals activeColor exactly,
        // so a colour still fading would not be counted.
        for (size_t k = 0; k < parts.size(); ++k)
            if (parts[k]->GetNode().ActiveSelf() && parts[k]->GetColor() == assist->activeColor) lit.push_back(int(k));
        return lit;
    }
    BrushingAssist* assist = nullptr;
};

TEST_F(BrushingAssistTest, HighlightsEachAreaOnItsDiagram) {
    EXPECT_FALSE(assist->GetNode().ActiveSelf());
    // Areas 1 (closed, upper left), 13 (open, both arches), 16 (closed, all) and 8 (open, lower front).
    assist->Reset({1, 13, 16, 8}, false);
    assist->UpdateAssist();
    assist->Show();
    Run(0.5f);
    EXPECT_EQ(assist->currentId(), 1);
    // The closed diagram is switched through the parent of upper0, the open one through upper1
    // itself.
    EXPECT_TRUE(assist->upper0->Parent()->ActiveSelf());
    EXPECT_FALSE(assist->upper1->ActiveSelf());
    EXPECT_EQ(Lit(assist->upper0PartList), (std::vector<int>{0, 1}));
    EXPECT_TRUE(Lit(assist->lower0PartList).empty());
    EXPECT_TRUE(assist->IsBrushMoving());
    EXPECT_FLOAT_EQ(assist->brush->Rect().anchoredPosition.x, -90);
    Screenshot("game_assist_closed.png");

    assist->UpdateAssist();
    Run(0.3f);
    EXPECT_EQ(assist->currentId(), 13);
    EXPECT_FALSE(assist->upper0->Parent()->ActiveSelf());
    EXPECT_TRUE(assist->upper1->ActiveSelf());
    EXPECT_EQ(Lit(assist->upper1PartList), (std::vector<int>{0, 5}));
    EXPECT_EQ(Lit(assist->lower1PartList), (std::vector<int>{0, 5}));
    EXPECT_TRUE(Lit(assist->upper0PartList).empty()) << "the closed parts are whitened again";
    Screenshot("game_assist_open.png");

    assist->UpdateAssist();
    // Area 16 goes back to the closed diagram and lights all six parts of both halves.
    EXPECT_EQ(Lit(assist->upper0PartList).size(), 6u);
    EXPECT_EQ(Lit(assist->lower0PartList).size(), 6u);
    assist->UpdateAssist();
    EXPECT_EQ(Lit(assist->lower1PartList), (std::vector<int>{2, 3}));
    EXPECT_TRUE(Lit(assist->upper1PartList).empty());
    // Not looping: the last area stays.
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 8);
    EXPECT_TRUE(assist->IsBrushMoving());

    assist->Hide();
    // The node is checked after 0.3 s rather than straight after Hide, which leaves time for a
    // closing animation.
    Run(0.3f);
    EXPECT_FALSE(assist->GetNode().ActiveSelf());
    EXPECT_FALSE(assist->IsBrushMoving());
}

TEST_F(BrushingAssistTest, RepeatedAreaKeepsTheBrushGoing) {
    // The 2-minute list starts 17, 18, 19, 6, 6: area 6 shows for two steps of 4 s.
    assist->Reset({19, 6, 6, 5}, false);
    assist->UpdateAssist();
    assist->UpdateAssist();
    ASSERT_EQ(assist->currentId(), 6);
    Run(0.3f);
    // No time passes between this reading and the next UpdateAssist, so a changed position could
    // only come from the update restarting the motion.
    const platform::Vec2 moved = assist->brushMain->GetNode().Rect().anchoredPosition;
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 6);
    EXPECT_EQ(assist->brushMain->GetNode().Rect().anchoredPosition, moved) << "the motion was not restarted";
    EXPECT_TRUE(assist->IsBrushMoving());
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 5);
}

TEST_F(BrushingAssistTest, UnknownAreaOnlyWhitensAndAMissingTableShowsNothing) {
    // 99 is not a known area: it still becomes the current id and clears the parts lit for area 2,
    // but the brush keeps moving.
    assist->Reset({2, 99}, true);
    assist->UpdateAssist();
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 99);
    EXPECT_TRUE(Lit(assist->upper0PartList).empty());
    EXPECT_TRUE(assist->IsBrushMoving()) << "nothing else changes";
    // Looping comes back to the start.
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 2);

    // With an empty table even area 1, which lit two parts in the first test, lights none, though
    // the list still advances.
    assist->Init({});
    assist->Reset({1, 2}, true);
    assist->UpdateAssist();
    EXPECT_EQ(assist->currentId(), 1);
    EXPECT_TRUE(Lit(assist->upper0PartList).empty());
}

}  // namespace
}  // namespace game
