/*
 * Checks the path from a written tune to timed notes: ParsePitch reads single pitch names, and
 * Arrange combines a tune, a version that picks a style, and a table of styles into a Performance
 * of channels and notes. Styles and Tune build small fixed inputs whose note counts, keys and
 * times can be worked out by hand. The refusal cases then spoil one thing at a time in inputs that
 * otherwise arrange.
 */
#include "tools/pack/sound/Score.h"

#include <gtest/gtest.h>

namespace tools::pack::sound {
namespace {

using nlohmann::json;

TEST(ScoreTest, ParsesPitches) {
    // An accidental shifts the key after the octave is applied, so Cb4 falls below C4 to 59 and
    // B#3 rises to 60. C-1 and G9 are the two ends of the MIDI key range.
    const std::pair<const char*, int> cases[] = {{"C4", 60},  {"A4", 69},  {"F#5", 78}, {"Bb3", 58},
                                                 {"Cb4", 59}, {"B#3", 60}, {"C-1", 0},  {"G9", 127}};
    for (const auto& [text, key] : cases) {
        auto pitch = ParsePitch(text);
        ASSERT_TRUE(pitch) << text << ": " << pitch.error();
        EXPECT_EQ(*pitch, key) << text;
    }
    for (const char* bad : {"", "H4", "C", "C44", "c4", "C#"}) EXPECT_FALSE(ParsePitch(bad)) << bad;
}

// The order of the parts matters: the pitched ones take channels 0 to 3 in turn, and a later test
// reaches the bass by its index, 2. A pattern's 16 characters span one four-beat bar, so the bass
// "5" at position 8 falls on the third beat. Passes count from zero, so [1] is the second time
// through.
json Styles() {
    return json::parse(R"({
      "plain": {"parts": [
        {"role": "lead", "program": 73, "gate": 1.0},
        {"role": "lead", "program": 9, "octave": 1, "gate": 1.0, "passes": [1]},
        {"role": "bass", "program": 33, "octave": 2, "pattern": "R.......5.......", "gate": 1.0},
        {"role": "chords", "program": 0, "octave": 4, "pattern": "c...............", "gate": 1.0},
        {"role": "drums", "lines": {"36": "x...x...x...x..."}}
      ]}})");
}

// The form plays section A twice, so each melody note is expected once per pass.
json Tune(const std::string& melody, const std::string& chords = "C | G") {
    return json{{"tempo", 120}, {"sections", {{"A", {{"chords", chords}, {"melody", melody}}}}}, {"form", {"A", "A"}}};
}

TEST(ScoreTest, ArrangesMelodyBassChordsAndDrumsInTime) {
    auto performance = Arrange(Tune("C5h E5h | G5w"), json{{"style", "plain"}}, Styles());
    ASSERT_TRUE(performance) << performance.error();
    EXPECT_DOUBLE_EQ(performance->length, 8.0);  // two passes of two bars at 120 bpm
    ASSERT_EQ(performance->channels.size(), 5u);
    EXPECT_EQ(performance->channels[4].channel, 9);  // percussion on the General MIDI drum channel
    EXPECT_EQ(performance->channels[4].bank, 128);

    auto count = [&](int channel) {
        return std::count_if(performance->notes.begin(), performance->notes.end(),
                             [&](const NoteEvent& n) { return n.channel == channel; });
    };
    EXPECT_EQ(count(0), 6);   // the melody, twice
    EXPECT_EQ(count(1), 3);   // the doubling plays the second pass only
    // The bass strikes twice in each of four bars: two bars, two passes.
    EXPECT_EQ(count(2), 8);   // root and fifth per bar
    EXPECT_EQ(count(3), 12);  // a triad per bar
    EXPECT_EQ(count(9), 16);  // four kicks per bar

    const NoteEvent& first = performance->notes.front();
    EXPECT_DOUBLE_EQ(first.start, 0.0);
    // Exact comparison of start times works here because the times asked for are whole seconds.
    // The -1 matches no MIDI key, so an absent note fails the check.
    auto keyAt = [&](int channel, double start) {
        for (const NoteEvent& note : performance->notes)
            if (note.channel == channel && note.start == start) return note.key;
        return -1;
    };
    // Half a bar at 120 bpm is 1 s, where the pattern's "5" sounds: C2 is 36, and a fifth above it
    // is 43.
    EXPECT_EQ(keyAt(2, 1.0), 43);  // G2, the fifth of C
    EXPECT_EQ(keyAt(2, 2.0), 43);  // G2, the root of G
    EXPECT_EQ(keyAt(2, 3.0), 50);  // D3, the fifth of G
    EXPECT_EQ(keyAt(0, 2.0), 79);  // G5, the whole note
    for (const NoteEvent& note : performance->notes) {
        if (note.channel == 1) {
            // The second pass starts after two bars of 2 s each.
            EXPECT_GE(note.start, 4.0);
        }
        if (note.channel == 0 && note.key == 79) {
            EXPECT_DOUBLE_EQ(note.end - note.start, 2.0);
        }
    }
    for (size_t i = 1; i < performance->notes.size(); ++i)
        EXPECT_LE(performance->notes[i - 1].start, performance->notes[i].start);
}

TEST(ScoreTest, AVersionTransposesAndChangesTempo) {
    auto plain = Arrange(Tune("C5w | C5w"), json{{"style", "plain"}}, Styles());
    auto moved = Arrange(Tune("C5w | C5w"), json{{"style", "plain"}, {"transpose", 2}, {"tempo", 60}}, Styles());
    ASSERT_TRUE(plain && moved);
    // The version's tempo of 60 replaces the tune's 120, so each beat lasts twice as long.
    EXPECT_DOUBLE_EQ(moved->length, 2 * plain->length);
    EXPECT_EQ(moved->notes.front().key, plain->notes.front().key + 2);
}

TEST(ScoreTest, RefusesMalformedTunes) {
    const std::pair<json, const char*> cases[] = {
        {Tune("C5h E5q | G5w"), "a bar one beat short"},
        {Tune("C5w | G5w | C5w"), "more melody bars than chord bars"},
        {Tune("C5w | G5w", "C | Gzz"), "an unknown chord"},
        {Tune("C5w | G5x", "C | G"), "an unknown duration"},
        {Tune("X5w | G5w"), "an unknown note"},
        {json{{"tempo", 120}, {"sections", {{"A", {{"chords", "C"}, {"melody", "C5w"}}}}}, {"form", {"B"}}},
         "a form naming a missing section"},
    };
    for (const auto& [tune, what] : cases) EXPECT_FALSE(Arrange(tune, json{{"style", "plain"}}, Styles())) << what;
    // The tune is well formed from here on, so these refusals stem from the style: an unknown
    // name, none given, then a bass pattern of 4 steps instead of 16.
    EXPECT_FALSE(Arrange(Tune("C5w | G5w"), json{{"style", "missing"}}, Styles()));
    EXPECT_FALSE(Arrange(Tune("C5w | G5w"), json::object(), Styles()));
    json badPattern = Styles();
    badPattern["plain"]["parts"][2]["pattern"] = "R...";
    EXPECT_FALSE(Arrange(Tune("C5w | G5w"), json{{"style", "plain"}}, badPattern));
}

}  // namespace
}  // namespace tools::pack::sound
