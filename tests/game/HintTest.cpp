/*
 * Builds a hint bubble on the test canvas and checks its text fit, its decorations, its show and
 * hide rules and its countdown. The fixture loads the texts, builds the hint and collects the
 * sound keys it plays. The layout tests go through the pack's languages, show hints afresh and
 * compare world rectangles; the timing tests step the engine and read the hint's state between
 * steps. The language and the time scale are static state, so they are put back after a test.
 */
#include "game/Hint.h"

#include <algorithm>

#include "HudFixture.h"
#include "core/text/UtilText.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/core/TextFit.h"

namespace game {
namespace {

class HintTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The texts are loaded by the base SetUp before the hint is built, and the sound hook is
        // in place before Init runs.
        hint = &Hint::Build(Root());
        hint->playSE = [this](std::string_view key) { sounds.emplace_back(key); };
        hint->Init();
    }
    void TearDown() override {
        // Runs after a failed test too, so a language left in mid-loop does not reach the next
        // test.
        UseLanguage(1);
        HudFixture::TearDown();
    }
    float BubbleScale() const { return hint->main->Rect().localScale.x; }
    int Count(std::string_view key) const { return int(std::count(sounds.begin(), sounds.end(), key)); }

    static void UseLanguage(int id) {
        const core::LanguageData* row = Util::GetLanguageData(id);
        // ASSERT needs a function that returns void. It leaves only this helper, so a missing row
        // keeps the former language and marks the test as failed.
        ASSERT_NE(row, nullptr);
        Util::SetDefaultLanguageData(*row);
        Util::LoadTFLocalizeData(*row);
    }
    // Shows the hint afresh (once-only ones too) and lets it grow in.
    void ShowAfresh(int32_t id, float seconds = 0.4f) {
        // Both calls are needed: Hide ends the showing hint, which could refuse a lower priority,
        // and Clear forgets which once-only hints were spent.
        hint->Hide(0);
        hint->Clear();
        // The 0.3 given here is shorter than the default wait of 0.4 seconds, so the bubble has
        // reached full size when the helper returns.
        ASSERT_TRUE(hint->Show(id, false, false, 0.3f)) << id;
        Run(seconds);
    }
    // The first line of the hint as drawn, in canvas space: the text is centred in its label.
    platform::Rect FirstLine() const {
        // The label may shrink its text, so the line is measured at the fitted size and not at the
        // authored one.
        const TextFit fit = TextFit::Of(*hint->label);
        std::string text = hint->label->GetText();
        platform::render::TextBreaks breaks;
        platform::render::TextStyle style;
        style.font = hint->label->GetFont();
        style.pixelSize = int(std::lround(fit.size));
        const auto spans = platform::render::RichText::Parse(text);
        // Laying out the whole text at the box width fills in where wrapped lines start. With word
        // wrap off, the width passed is 0 and only line breaks in the text count.
        platform::render::TextLayout::Measure(spans, style, hint->label->GetWordWrap() ? fit.box.x : 0, &breaks);
        // The first line ends at the line break or the first wrap, whichever comes sooner. With
        // neither, end stays npos, the largest size_t, and substr takes the whole text.
        size_t end = text.find('\n');
        if (!breaks.lineStarts.empty()) end = std::min(end, breaks.lineStarts.front());
        const float lineWidth =
            platform::render::TextLayout::Measure(platform::render::RichText::Parse(text.substr(0, end)), style, 0)
                .width;
        const platform::Rect label = WorldRect(hint->label->GetNode());
        const float top = label.y + label.height * 0.5f + fit.height * 0.5f;
        // At least one line is assumed, so an empty text does not divide by zero.
        const float lineHeight = fit.height / float(std::max(1, fit.lines));
        const float centre = label.x + label.width * 0.5f;
        return {centre - lineWidth * 0.5f, top - lineHeight, lineWidth, lineHeight};
    }
    // The pictures of the decoration on screen.
    std::vector<const platform::scene::Node*> DecorationPictures() const {
        std::vector<const platform::scene::Node*> pictures;
        for (const platform::scene::Node* decoration : {hint->brush, hint->quill, hint->caution}) {
            // A decoration that is hidden itself or through a parent adds no pictures, so the list
            // follows what the current hint shows.
            if (!decoration->ActiveInHierarchy()) continue;
            // Only direct children that are active and carry an Image count; deeper nodes are not
            // searched.
            for (const auto& child : decoration->Children())
                if (child->ActiveSelf() && child->GetComponent<platform::ui::Image>()) pictures.push_back(child.get());
        }
        return pictures;
    }
    void ShootIn(const char* code, int32_t id, const std::string& name) {
        // A code that matches no pack language takes no picture and fails nothing. The language
        // stays switched afterwards, so callers end with UseLanguage(1).
        for (const PackLanguage& language : PackLanguages) {
            if (std::string(language.code) != code) continue;
            UseLanguage(language.id);
            ShowAfresh(id, 1.0f);
            Screenshot(name + "_" + code + ".png");
        }
    }

    // Points into the scene and is set anew by SetUp.
    Hint* hint = nullptr;
    std::vector<std::string> sounds;
};

// Every hint the session shows, in every language: inside its bubble, at a readable size, with
// no missing glyph. A text written on one line that would shrink below the size wraps.
TEST_F(HintTest, EveryHintIsReadableInsideItsBubbleInEveryLanguage) {
    const int32_t ids[] = {Hint::ID_Tutorial_FaceOut,
                           Hint::ID_Tutorial_BrushOut,
                           Hint::ID_Tutorial_Good,
                           Hint::ID_Ready,
                           Hint::ID_Throw,
                           Hint::ID_Good0,
                           Hint::ID_Good1,
                           Hint::ID_Good2,
                           Hint::ID_Good3,
                           Hint::ID_KeepUp,
                           Hint::ID_BossAppear,
                           Hint::ID_FaceNear,
                           Hint::ID_FaceFar,
                           Hint::ID_FaceOut,
                           Hint::ID_BrushFast,
                           Hint::ID_BrushSlow,
                           Hint::ID_BrushOut};
    for (const PackLanguage& language : PackLanguages) {
        SCOPED_TRACE(language.code);
        UseLanguage(language.id);
        for (const int32_t id : ids) {
            ShowAfresh(id);
            const TextFit fit = TextFit::Of(*hint->label);
            // Built after the hint is shown, so a failure names the text that was really on the
            // label.
            SCOPED_TRACE(std::to_string(id) + " \"" + hint->label->GetText() + "\"");
            EXPECT_GE(fit.size, Hint::MinTextSize);
            EXPECT_TRUE(fit.Inside()) << fit.width << " x " << fit.height << " in " << fit.box.x << " x " << fit.box.y;
            EXPECT_TRUE(Within(WorldRect(hint->label->GetNode()), WorldRect(*hint->main)));
            EXPECT_EQ(fit.missingGlyphs, 0);
        }
    }
    // The boss's hint has no line break in any language, and wraps where it is long.
    UseLanguage(10);
    // Without a line break in the text, two or more lines can only come from word wrap.
    ShowAfresh(Hint::ID_BossAppear);
    EXPECT_EQ(hint->label->GetText().find('\n'), std::string::npos);
    EXPECT_TRUE(hint->label->GetWordWrap());
    EXPECT_GE(TextFit::Of(*hint->label).lines, 2);
    UseLanguage(1);
}

// The brush, the sparkles and the caution finger stand on the bubble's corner, off the text,
// through the whole of their animation and in every language.
TEST_F(HintTest, DecorationsStayOffTheFirstLine) {
    for (const PackLanguage& language : PackLanguages) {
        SCOPED_TRACE(language.code);
        UseLanguage(language.id);
        for (const int32_t id : {Hint::ID_FaceOut, Hint::ID_Tutorial_FaceOut, Hint::ID_BossAppear,
                                 Hint::ID_Tutorial_BrushOut, Hint::ID_BrushOut, Hint::ID_Good0}) {
            SCOPED_TRACE(id);
            // Waits just 0.1 seconds, so the checks begin while the bubble is still growing. The
            // 60 frames that follow cover two more seconds.
            ShowAfresh(id, 0.1f);
            int seen = 0;
            for (int frame = 0; frame < 60; ++frame) {
                Run(1.0f / 30.0f);
                const platform::Rect line = FirstLine();
                for (const platform::scene::Node* picture : DecorationPictures()) {
                    ++seen;
                    EXPECT_FALSE(Overlap(WorldRect(*picture), line)) << picture->Name() << " at frame " << frame;
                }
            }
            // Guards against a loop that finds no pictures and so passes without checking. One
            // picture in each of 60 frames gives 60, which is still too few.
            EXPECT_GT(seen, 60);
        }
    }
    UseLanguage(1);
}

TEST_F(HintTest, ScreenshotsOfTheLongHints) {
    ShootIn("id", Hint::ID_BossAppear, "game_hint_boss");
    ShootIn("ja", Hint::ID_BossAppear, "game_hint_boss");
    ShootIn("de", Hint::ID_BossAppear, "game_hint_boss");
    ShootIn("de", Hint::ID_FaceOut, "game_hint_face_out");
    ShootIn("de", Hint::ID_Tutorial_BrushOut, "game_hint_brush_out");
    ShootIn("ja", Hint::ID_Tutorial_BrushOut, "game_hint_brush_out");
    ShootIn("de", Hint::ID_Throw, "game_hint_throw");
    UseLanguage(1);
}

TEST_F(HintTest, GrowsWithItsDecorationAndAutoHidesOnRealTime) {
    EXPECT_FALSE(hint->GetNode().ActiveSelf());
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, true, true, 0.3f));
    EXPECT_EQ(Count("Se_Ui_Notice2"), 1);
    EXPECT_FALSE(hint->label->GetWordWrap());
    EXPECT_EQ(hint->label->GetText(), "Great brushing!");
    // The game is frozen (face lost, pause): the bubble runs on regardless.
    platform::scene::Time::timeScale = 0;
    // With the time scale at 0, only real time can carry the bubble to full size. HudFixture's
    // TearDown sets the scale back to 1.
    Run(0.6f);
    EXPECT_FLOAT_EQ(BubbleScale(), 1.0f);
    EXPECT_TRUE(hint->quill->ActiveSelf());
    EXPECT_FALSE(hint->brush->ActiveSelf());
    EXPECT_EQ(hint->ShowingId(), Hint::ID_Good0);
    Screenshot("game_hint_sparkle.png");
    Run(2.4f);
    // After 3.0 seconds in all the hint no longer counts as showing, though its node gets another
    // 0.3 seconds to go inactive.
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
    // The count stays at 1 because a refused Show plays no sound.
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
    // Kept now, because the same bubble is resized for the one-line hint below.
    const float twoLines = hint->main->Rect().sizeDelta.y;
    hint->Hide(0.2f);
    Run(0.3f);
    EXPECT_FALSE(hint->GetNode().ActiveSelf());
    // This hint was refused above while a higher priority was on screen. It shows now because the
    // bubble has hidden and the refusal did not spend it.
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, true, true, 0.3f));
    EXPECT_LT(hint->main->Rect().sizeDelta.y, twoLines) << "one line makes a lower bubble";
    hint->Hide(0);
    EXPECT_FALSE(hint->Show(Hint::ID_Good0, true, true, 0.3f)) << "once-only";
    hint->Clear();
    EXPECT_EQ(hint->GetId(), 0);
    // Clear makes the spent hint available again.
    EXPECT_TRUE(hint->Show(Hint::ID_Good0, true, false, 0.3f));
    EXPECT_FALSE(hint->Show(9999, false, true, 0.3f));
}

TEST_F(HintTest, ALongLineShrinksIntoTheBubble) {
    ASSERT_TRUE(hint->Show(Hint::ID_Good0, false, false, 0.3f));
    Run(0.4f);
    // The size of a text that fits serves as the yardstick for the long one.
    const float normal = hint->label->ResolvedFontSize();
    hint->Hide(0);
    ASSERT_TRUE(hint->Show(Hint::ID_Throw, false, true, 0.3f));
    Run(0.4f);
    EXPECT_LT(hint->label->ResolvedFontSize(), normal);
    // Wrapping is off, so the smaller size is what makes the line fit.
    EXPECT_FALSE(hint->label->GetWordWrap());
    Screenshot("game_hint_throw.png");
}

TEST_F(HintTest, CountDownFiveToOneFreezesWithThePause) {
    bool done = false;
    hint->ShowCountDown([&] { done = true; });
    EXPECT_EQ(hint->ShowingId(), Hint::ID_Ready);
    EXPECT_EQ(Count("Se_Ui_Notice2"), 0);
    std::vector<std::string> shown;
    // Steps the engine and notes the label's text only when it changes, so a number that stays up
    // for many frames is listed once.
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
    // Counted after the pause begins, so any sound in the next three seconds shows up as a
    // difference.
    const int counted = Count("Se_Countdown");
    watch(3.0f);
    EXPECT_EQ(Count("Se_Countdown"), counted);
    EXPECT_FALSE(done);
    platform::scene::Time::timeScale = 1;
    // With the first 1.5 seconds this makes 5 seconds of unpaused time, enough for the whole
    // countdown; the paused 3 seconds add nothing.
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
    // Brackets the end: not yet done at 4.8 seconds, done by 5.0.
    Run(4.8f);
    EXPECT_FALSE(done);
    Run(0.2f);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace game
