#include "game/Hint.h"

#include <algorithm>

#include "HudFixture.h"
#include "platform/scene/Node.h"
#include "platform/ui/Label.h"

namespace game {
namespace {

class HintTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        hint = &Hint::Build(Root());
        hint->playSE = [this](std::string_view key) { sounds.emplace_back(key); };
        hint->Init();
    }
    float BubbleScale() const { return hint->main->Rect().localScale.x; }
    int Count(std::string_view key) const { return int(std::count(sounds.begin(), sounds.end(), key)); }

    Hint* hint = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(HintTest, GrowsWithItsDecorationAndAutoHidesOnRealTime) {
    EXPECT_FALSE(hint->GetNode().ActiveSelf());
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, true, true, 0.3f));
    EXPECT_EQ(Count("Se_Ui_Notice2"), 1);
    EXPECT_FALSE(hint->label->GetWordWrap());
    EXPECT_EQ(hint->label->GetText(), "Great brushing!");
    // The game is frozen (face lost, pause): the bubble runs on regardless.
    platform::scene::Time::timeScale = 0;
    Run(0.6f);
    EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
    EXPECT_TRUE(hint->quill->ActiveSelf());
    EXPECT_FALSE(hint->brush->ActiveSelf());
    EXPECT_EQ(hint->ShowingId(), Hint::ID_Good0);
    Screenshot("game_hint_sparkle.png");
    Run(2.4f);
    EXPECT_EQ(hint->ShowingId(), 0);
    Run(0.3f);
    EXPECT_FALSE(hint->GetNode().ActiveSelf());
    EXPECT_EQ(hint->GetId(), Hint::ID_Good0) << "the last shown stays known";
}

TEST_F(HintTest, ShowRuleOnTheBubble) {
    ASSERT_TRUE(hint->Show(Hint::ID_BrushOut, false, true, 0.3f));
    Run(0.5f);
    EXPECT_TRUE(hint->brush->ActiveSelf());
    Screenshot("game_hint_brush.png");
    // Again on screen: refused, nothing restarts.
    EXPECT_FALSE(hint->Show(Hint::ID_BrushOut, false, true, 0.3f));
    EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
    EXPECT_EQ(Count("Se_Ui_Notice2"), 1);
    // Lower priority: refused, and a once-only hint refused so is not spent.
    EXPECT_FALSE(hint->Show(Hint::ID_Good0, true, true, 0.3f));
    // Higher priority replaces it at once, with a line break that wraps.
    ASSERT_TRUE(hint->Show(Hint::ID_FaceOut, false, true, 0.3f));
    EXPECT_TRUE(hint->label->GetWordWrap());
    EXPECT_FALSE(hint->brush->ActiveSelf());
    Run(0.6f);
    EXPECT_TRUE(hint->caution->ActiveSelf());
    Screenshot("game_hint_caution.png");
    const float twoLines = hint->main->Rect().sizeDelta.y;
    hint->Hide(0.2f);
    Run(0.3f);
    EXPECT_FALSE(hint->GetNode().ActiveSelf());
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, true, true, 0.3f));
    EXPECT_LT(hint->main->Rect().sizeDelta.y, twoLines) << "one line makes a lower bubble";
    hint->Hide(0);
    EXPECT_FALSE(hint->Show(Hint::ID_Good0, true, true, 0.3f)) << "once-only";
    hint->Clear();
    EXPECT_EQ(hint->GetId(), 0);
    EXPECT_TRUE(hint->Show(Hint::ID_Good0, true, false, 0.3f));
    EXPECT_FALSE(hint->Show(9999, false, true, 0.3f));
}

TEST_F(HintTest, ALongLineShrinksIntoTheBubble) {
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, false, false, 0.3f));
    Run(0.4f);
    const float normal = hint->label->ResolvedFontSize();
    hint->Hide(0);
    ASSERT_TRUE(hint->Show(Hint::ID_Throw, false, true, 0.3f));
    Run(0.4f);
    EXPECT_LT(hint->label->ResolvedFontSize(), normal);
    EXPECT_FALSE(hint->label->GetWordWrap());
    Screenshot("game_hint_throw.png");
}

TEST_F(HintTest, CountDownFiveToOneFreezesWithThePause) {
    bool done = false;
    hint->ShowCountDown([&] { done = true; });
    EXPECT_EQ(hint->ShowingId(), Hint::ID_Ready);
    EXPECT_EQ(Count("Se_Ui_Notice2"), 0);
    std::vector<std::string> shown;
    auto watch = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30.0f) {
            engine.Step(1.0f / 30.0f);
            const std::string& text = hint->countLabel->GetText();
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
    };
    watch(1.5f);
    Screenshot("game_hint_countdown.png");
    // Paused: nothing moves for as long as the pause lasts.
    platform::scene::Time::timeScale = 0;
    const int counted = Count("Se_Countdown");
    watch(3.0f);
    EXPECT_EQ(Count("Se_Countdown"), counted);
    EXPECT_FALSE(done);
    platform::scene::Time::timeScale = 1;
    watch(3.5f);
    EXPECT_EQ(Count("Se_Countdown"), 5);
    EXPECT_EQ(shown, (std::vector<std::string>{"<sprite=5 tint=1>", "<sprite=4 tint=1>", "<sprite=3 tint=1>",
                                               "<sprite=2 tint=1>", "<sprite=1 tint=1>"}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(hint->countDown->ActiveSelf());
    EXPECT_EQ(hint->ShowingId(), 0);
}

TEST_F(HintTest, CountDownLastsAboutFiveSeconds) {
    bool done = false;
    hint->ShowCountDown([&] { done = true; });
    Run(4.8f);
    EXPECT_FALSE(done);
    Run(0.2f);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace game
