/*
 * Checks the countdown display: the digits, the ring that empties with the time, and the pulse of
 * the last ten seconds. SetTime with true sets the full time the ring is measured against, and
 * with false it only moves the remaining time. Tests step the simulated clock between calls so
 * that the show, hide and pulse animations advance.
 */
#include "game/TimeCounter.h"

#include <limits>
#include <map>

#include "HudFixture.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {
namespace {

class TimeCounterTest : public HudFixture {
protected:
    void SetUp() override {
        // The base must be set up first, since the counter is built under its root.
        HudFixture::SetUp();
        counter = &TimeCounter::Build(Root());
        counter->Init();
    }
    TimeCounter* counter = nullptr;
};

TEST_F(TimeCounterTest, ShowsWholeSecondsAndPulsesInTheLastTen) {
    EXPECT_FALSE(counter->GetNode().ActiveSelf());
    counter->SetTime(120, true);
    counter->Show();
    Run(0.5f);
    EXPECT_EQ(counter->timeInt(), 120);
    // The digits are drawn as sprites, one tag each for 1, 2 and 0.
    EXPECT_EQ(counter->label->GetText(), "<sprite=1 tint=1><sprite=2 tint=1><sprite=0 tint=1>");
    EXPECT_FLOAT_EQ(counter->GetNode().Rect().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(counter->ring->fillAmount, 1.0f);

    counter->SetTime(10.2f, false);
    // Seconds round up, so 10.2 shows 11 and the pulse has not begun; the ring uses the unrounded
    // time, 10.2 / 120 = 0.085.
    EXPECT_EQ(counter->timeInt(), 11);
    EXPECT_FALSE(counter->IsPulsing());
    EXPECT_NEAR(counter->ring->fillAmount, 10.2f / 120, 1e-6);
    Screenshot("game_time_counter.png");

    counter->SetTime(10.0f, false);
    EXPECT_EQ(counter->timeInt(), 10);
    EXPECT_TRUE(counter->IsPulsing());
    // Halfway into the first swing: redder and larger than at rest.
    Run(0.25f);
    EXPECT_GT(counter->label->GetColor().r, 0.8f);
    EXPECT_GT(counter->body->Rect().localScale.x, 1.1f);
    Screenshot("game_time_counter_pulse.png");
    // The same whole second again redraws nothing; the pulse runs on.
    counter->SetTime(9.5f, false);
    EXPECT_TRUE(counter->IsPulsing());

    // At zero the pulse must also put the body back to its resting size, or it would stay enlarged
    // from mid-swing.
    counter->SetTime(0, false);
    EXPECT_FALSE(counter->IsPulsing());
    EXPECT_FLOAT_EQ(counter->body->Rect().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(counter->ring->fillAmount, 0.0f);
}

// Every time a session shows keeps its digits on one line inside the plate's ring.
TEST_F(TimeCounterTest, DigitsSitOnOneLineInsideThePlate) {
    const platform::Rect plate = counter->body->Rect().LocalRect();
    const platform::Rect box = counter->label->GetNode().Rect().LocalRect();
    counter->Show();
    std::map<int, int> sizes;
    for (int n : {180, 120, 100, 99, 10}) {
        counter->SetTime(float(n), true);
        Run(0.4f);
        // The text is measured with the label's own font, resolved size and sprites, so the result
        // matches what the label is set to draw.
        platform::render::TextStyle style;
        style.font = counter->label->GetFont();
        style.pixelSize = int(counter->label->ResolvedFontSize());
        style.sprites = &counter->label->GetSpriteSet();
        const auto spans = platform::render::RichText::Parse(counter->label->GetText());
        // A wrap width of 0 measures the text unwrapped when the label does not wrap.
        const float wrap = counter->label->GetWordWrap() ? box.width : 0;
        const platform::render::TextMetrics text = platform::render::TextLayout::Measure(spans, style, wrap);
        EXPECT_EQ(text.lines, 1) << n;
        EXPECT_LE(text.width, box.width) << n;
        EXPECT_LE(text.height, box.height) << n;
        // The box is the plate's middle, inside the ring.
        EXPECT_LE(box.width, plate.width - 40) << n;
        EXPECT_LE(box.height, plate.height - 40) << n;
        const platform::Vec2 middle =
            counter->label->GetNode().Rect().WorldPosition() - counter->body->Rect().WorldPosition();
        EXPECT_NEAR(middle.x, 0, 0.5f) << n;
        EXPECT_NEAR(middle.y, 0, 0.5f) << n;
        // Sizes are kept by number to compare them after the loop: 99 and 10 must share one size,
        // larger than that of 100.
        sizes[n] = style.pixelSize;
        Screenshot("game_time_counter_" + std::to_string(n) + ".png");
    }
    EXPECT_GT(sizes[99], sizes[100]) << "two digits are drawn larger than three";
    EXPECT_EQ(sizes[99], sizes[10]);
}

TEST_F(TimeCounterTest, BrokenTimesDrawAnEmptyRing) {
    // None of these full times gives a usable fraction, as the time would be divided by itself: 0
    // / 0 and infinity / infinity are both NaN.
    for (float full : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f}) {
        counter->SetTime(full, true);
        EXPECT_FLOAT_EQ(counter->ring->fillAmount, 0.0f) << full;
    }
    counter->SetTime(60, true);
    // Here the full time of 60 is good and only the remaining time is broken.
    counter->SetTime(std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_FLOAT_EQ(counter->ring->fillAmount, 0.0f);
}

TEST_F(TimeCounterTest, HideStopsThePulse) {
    counter->SetTime(60, true);
    counter->Show();
    counter->SetTime(5, false);
    ASSERT_TRUE(counter->IsPulsing());
    counter->Hide();
    // The steps let the hiding finish before the node is checked for being inactive.
    Run(0.3f);
    EXPECT_FALSE(counter->GetNode().ActiveSelf());
    EXPECT_FALSE(counter->IsPulsing());
    // A new session starts it fresh.
    counter->SetTime(180, true);
    counter->Show();
    Run(0.4f);
    EXPECT_TRUE(counter->GetNode().ActiveSelf());
    // The earlier hide must leave no reduced scale behind once the counter is shown again.
    EXPECT_FLOAT_EQ(counter->GetNode().Rect().localScale.x, 1.0f);
    EXPECT_EQ(counter->timeInt(), 180);
}

}  // namespace
}  // namespace game
