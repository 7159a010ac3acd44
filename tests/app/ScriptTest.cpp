/*
 * Checks the parser that turns script text into a list of steps, without running any of them. Good
 * text must give one step per command with its fields filled in; a mistake must refuse the whole
 * script with a message that starts with the script's name and the line. Load() on a file that
 * does not exist has to name that file in its error.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <string>

namespace app {
namespace {

using platform::DateTime;
using Kind = ScriptStep::Kind;

TEST(Script, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
    // Of the 22 lines the comment and the blank one give no step, which leaves 20. The steps after
    // `quit` are parsed like the others.
    const char* text =
        "# a flow\n"
        "\n"
        "tap Demo/Buttons/Blue\n"
        "press \"Home/Start Button\"\r\n"
        "release Home/Start\n"
        "drag Demo/Slider -128 0.5\n"
        "key escape\n"
        "type  1234-5678 \n"
        "wait 2\n"
        "wait-until Demo/Pickers/PickerPanel active\n"
        "wait-until Demo/Pickers/PickerPanel inactive 3.5\n"
        "expect Demo/Toggles/Switch/Knob inactive\n"
        "expect-text Demo/PageIndex 2 / 3\n"
        "expect-text Demo/TextField \"\"\n"
        "expect-state HOME\n"
        "shot out/home.png\n"
        "set-clock 2026-05-01T07:30+09:00\n"
        "set-free-space 99\n"
        "camera /tmp/my clips/brushing.mp4\n"
        "quit\n"
        "wait-state ADDPLAYER_CRITTER 20\n"
        "wait-state HOME\n";
    platform::Result<Script> script = Script::Parse(text, "flow.script");
    ASSERT_TRUE(script.ok()) << script.error();
    const auto& steps = script->Steps();
    ASSERT_EQ(steps.size(), 20u);

    EXPECT_EQ(steps[0].kind, Kind::TAP);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].path, "Demo/Buttons/Blue");
    EXPECT_EQ(steps[1].path, "Home/Start Button");
    // The source text keeps its quotes, unlike the path, but not the carriage return that ended
    // the line.
    EXPECT_EQ(steps[1].source, "press \"Home/Start Button\"");
    EXPECT_EQ(steps[3].kind, Kind::DRAG);
    EXPECT_FLOAT_EQ(steps[3].dx, -128.0f);
    EXPECT_FLOAT_EQ(steps[3].dy, 0.5f);
    EXPECT_EQ(steps[4].key, ScriptStep::Key::ESCAPE);
    // Blanks around the text are dropped.
    EXPECT_EQ(steps[5].text, "1234-5678");
    EXPECT_DOUBLE_EQ(steps[6].seconds, 2.0);
    EXPECT_TRUE(steps[7].active);
    EXPECT_DOUBLE_EQ(steps[7].seconds, Script::DefaultWaitTimeout);
    EXPECT_FALSE(steps[8].active);
    EXPECT_DOUBLE_EQ(steps[8].seconds, 3.5);
    EXPECT_FALSE(steps[9].active);
    // The expected text is the rest of the line, so it may hold spaces without quotes; the camera
    // path below is read the same way.
    EXPECT_EQ(steps[10].text, "2 / 3");
    EXPECT_EQ(steps[11].text, "");
    EXPECT_EQ(steps[12].text, "HOME");
    EXPECT_EQ(steps[13].text, "out/home.png");
    // The clock holds the time as written, here 07:30 and not 22:30 UTC; the offset is kept beside
    // it in ticks.
    EXPECT_EQ(steps[14].clock, DateTime::FromCivil(2026, 5, 1, 7, 30, 0));
    EXPECT_EQ(steps[14].localOffsetTicks, 9 * DateTime::TicksPerHour);
    EXPECT_EQ(steps[15].megabytes, 99);
    EXPECT_EQ(steps[16].text, "/tmp/my clips/brushing.mp4");
    EXPECT_EQ(steps[17].kind, Kind::QUIT);
    EXPECT_EQ(steps[18].kind, Kind::WAIT_STATE);
    EXPECT_EQ(steps[18].text, "ADDPLAYER_CRITTER");
    EXPECT_DOUBLE_EQ(steps[18].seconds, 20.0);
    EXPECT_DOUBLE_EQ(steps[19].seconds, Script::DefaultWaitTimeout);
}

TEST(Script, ClockTakesUtcOffsetsOrNone) {
    struct Case {
        const char* text;
        DateTime clock;
        std::optional<int64_t> offset;
    };
    // `Z` is an offset of zero, while a time without any offset leaves it unset, and the two must
    // stay distinct. The minutes of a negative offset count the same way as its hours, so -05:30
    // is minus 330 minutes. Seconds may be left out and are then 0.
    const Case cases[] = {
        {"set-clock 2026-12-31T23:59:59Z", DateTime::FromCivil(2026, 12, 31, 23, 59, 59), 0},
        {"set-clock 2026-02-28T06:00-05:30", DateTime::FromCivil(2026, 2, 28, 6, 0, 0),
         -(5 * DateTime::TicksPerHour + 30 * DateTime::TicksPerMinute)},
        {"set-clock 2024-02-29T00:00:00", DateTime::FromCivil(2024, 2, 29), std::nullopt},
    };
    for (const Case& c : cases) {
        platform::Result<Script> script = Script::Parse(c.text);
        ASSERT_TRUE(script.ok()) << c.text << ": " << script.error();
        EXPECT_EQ(script->Steps()[0].clock, c.clock) << c.text;
        EXPECT_EQ(script->Steps()[0].localOffsetTicks, c.offset) << c.text;
    }
}

TEST(Script, MistakesAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Numbers must be finite and within range: a negative wait, nan and 1e9 seconds are all
    // refused. A clock needs a real date, an hour below 24, a T before the time and an offset
    // written in full, so February 30 and `+9` fail.
    const Case cases[] = {
        {"tapp Demo", "unknown command \"tapp\""},
        {"tap", "a node path is missing"},
        {"tap \"Demo/Open", "a quote is not closed"},
        {"tap Demo extra", "unexpected \"extra\""},
        {"drag Demo 10", "drag takes a distance"},
        {"drag Demo ten 0", "drag takes a distance"},
        {"key space", "unknown key \"space\""},
        {"type", "type needs the text"},
        {"wait", "expected seconds"},
        {"wait -1", "expected seconds"},
        {"wait nan", "expected seconds"},
        {"wait 1e9", "expected seconds"},
        {"wait-until Demo shown", "expected active or inactive"},
        {"wait-until Demo active soon", "expected seconds"},
        {"expect Demo", "expected active or inactive"},
        {"expect-state", "needs a state name"},
        {"wait-state", "needs a state name"},
        {"wait-state HOME later", "expected seconds"},
        {"wait-state HOME 2 3", "unexpected \"3\""},
        {"shot frame.jpg", "ending in .png"},
        {"set-clock 2026-02-30T10:00", "set-clock takes"},
        {"set-clock 2026-01-01 10:00", "set-clock takes"},
        {"set-clock 2026-01-01T24:00", "set-clock takes"},
        {"set-clock 2026-01-01T10:00+9", "set-clock takes"},
        {"set-free-space 1.5", "whole megabytes"},
        {"set-free-space -3", "whole megabytes"},
        {"camera", "camera needs a source"},
        {"quit now", "unexpected \"now\""},
    };
    for (const Case& c : cases) {
        platform::Result<Script> script = Script::Parse(std::string("# first\n") + c.text, "bad.script");
        ASSERT_FALSE(script.ok()) << c.text;
        EXPECT_NE(script.error().find("bad.script:2: "), std::string::npos) << script.error();
        EXPECT_NE(script.error().find(c.message), std::string::npos) << c.text << " -> " << script.error();
    }
}

TEST(Script, AMissingFileIsAnError) {
    platform::Result<Script> script = Script::Load("/no/such/flow.script");
    ASSERT_FALSE(script.ok());
    EXPECT_NE(script.error().find("/no/such/flow.script"), std::string::npos);
}

}  // namespace
}  // namespace app
