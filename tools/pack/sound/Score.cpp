/*
 * Turns a tune, one of its versions and a style, all JSON, into notes timed in seconds and sorted
 * by start. The text fields are parsed first: chord bars become one chord per sixteenth step,
 * melody bars become notes in beats, and the chords decide how many bars a section has. Arrange
 * then walks the form and plays the style's parts over each section, with a running offset in
 * beats that is converted to seconds as notes are added. Parse errors travel up as Result values
 * and gain the bar, field and section on the way, while exceptions from the JSON library are
 * turned into errors in Arrange.
 */
#include "tools/pack/sound/Score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

namespace tools::pack::sound {

using platform::Error;
using platform::Result;

namespace {

constexpr int StepsPerBeat = 4;  // patterns are written in sixteenth notes
// Counted from zero, so this is the channel General MIDI calls 10, its percussion channel.
constexpr int DrumChannel = 9;

// Reads a letter and its accidentals from `pos` and leaves `pos` on the first character after
// them, where ParseChord goes on with the chord quality. The result counts semitones from C.
Result<int> PitchClass(std::string_view text, size_t& pos) {
    static constexpr int Natural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pos >= text.size() || text[pos] < 'A' || text[pos] > 'G')
        return Error{"expected a note name in \"" + std::string(text) + "\""};
    int pc = Natural[text[pos++] - 'A'];
    while (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) pc += text[pos++] == '#' ? 1 : -1;
    // Brings accidentals at the octave's edge back in range: "Cb" is -1 and becomes 11, "B#" is 12
    // and becomes 0.
    return (pc + 12) % 12;
}

// Empty parts are kept, so "a||b" gives three and an empty text gives one. The callers need this:
// a missing bar or a stray '+' is then reported instead of skipped.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Runs of white space count as one break, so bars may be padded freely around the '|' signs.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// `root` and `bass` are semitones above C from 0 to 11, and differ only when a slash names another
// bass note. `intervals` are semitones above the root.
struct Chord {
    int root = 0;
    int bass = 0;
    std::vector<int> intervals;
};

// "Am7/G" gives root 9, the intervals of "m7" (0, 3, 7, 10) and bass 7. The text between root and
// slash has to match a table entry exactly.
Result<Chord> ParseChord(std::string_view text) {
    size_t pos = 0;
    const auto root = TRY(PitchClass(text, pos));
    Chord chord{root, root, {}};
    std::string_view rest = text.substr(pos);
    std::string_view quality = rest.substr(0, rest.find('/'));
    // BassKey reads the second interval of a chord without checking the size, so a new entry needs
    // at least two, with the third (or what replaces it) in second place.
    static const std::map<std::string_view, std::vector<int>> Qualities = {
        {"", {0, 4, 7}},          {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},    {"sus4", {0, 5, 7}},     {"sus2", {0, 2, 7}},  {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},       {"6", {0, 4, 7, 9}},     {"m6", {0, 3, 7, 9}}, {"add9", {0, 4, 7, 14}},
        {"9", {0, 4, 7, 10, 14}}, {"7sus4", {0, 5, 7, 10}}};
    const auto found = Qualities.find(quality);
    if (found == Qualities.end()) return Error{"unknown chord \"" + std::string(text) + "\""};
    chord.intervals = found->second;
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        size_t bassPos = 0;
        chord.bass = TRY(PitchClass(rest.substr(slash + 1), bassPos));
    }
    return chord;
}

// "h.+e" gives 2 * 1.5 + 0.5 = 3.5 beats. A part takes at most one dot.
Result<double> ParseDuration(std::string_view text) {
    // w h q e s (whole to sixteenth, in beats of a quarter), a dot adds half, '+' ties.
    double total = 0.0;
    for (const std::string& part : Split(text, '+')) {
        if (part.empty()) return Error{"empty duration in \"" + std::string(text) + "\""};
        static const std::map<char, double> Beats = {{'w', 4}, {'h', 2}, {'q', 1}, {'e', 0.5}, {'s', 0.25}};
        const auto found = Beats.find(part[0]);
        if (found == Beats.end()) return Error{"unknown duration \"" + part + "\""};
        double beats = found->second;
        if (part.size() == 2 && part[1] == '.') beats *= 1.5;
        else if (part.size() != 1) return Error{"unknown duration \"" + part + "\""};
        total += beats;
    }
    return total;
}

// A melody note in beats from the start of its section; key -1 is a rest.
struct Written {
    int key;
    double start;
    double beats;
};

// `bars` comes from the section's chords, so a melody with a bar too many or too few is refused
// before its notes are read. Note starts count from the section's beginning: with meter 4, a note
// one beat into the third bar starts at 9.
Result<std::vector<Written>> ParseMelody(std::string_view text, int meter, int bars) {
    std::vector<Written> notes;
    const std::vector<std::string> barTexts = Split(text, '|');
    if (static_cast<int>(barTexts.size()) != bars)
        return Error{"melody has " + std::to_string(barTexts.size()) + " bars, chords have " + std::to_string(bars)};
    for (int bar = 0; bar < bars; ++bar) {
        double at = 0.0;
        for (const std::string& token : Words(barTexts[static_cast<size_t>(bar)])) {
            size_t split = 0;
            int key = -1;
            // A rest has no pitch, so its duration begins right after the 'r'.
            if (token[0] == 'r') {
                split = 1;
            } else {
                // None of these letters can occur in a pitch, so the first one found is where the
                // duration starts: "F#5q." splits into key 78 and 1.5 beats.
                split = token.find_first_of("whqes");
                if (split == std::string::npos) return Error{"note without duration \"" + token + "\""};
                key = TRY(ParsePitch(std::string_view(token).substr(0, split)));
            }
            auto beats = ParseDuration(std::string_view(token).substr(split));
            if (!beats) return Error{beats.error() + " in bar " + std::to_string(bar + 1)};
            notes.push_back({key, bar * meter + at, *beats});
            at += *beats;
        }
        // Every bar is whole: a slip in the note data shows here, not as a melody out of step.
        if (std::fabs(at - meter) > 1e-6)
            return Error{"melody bar " + std::to_string(bar + 1) + " holds " + std::to_string(at) + " beats"};
    }
    return notes;
}

// Chords by sixteenth step of a section.
Result<std::vector<Chord>> ParseChords(std::string_view text, int meter) {
    std::vector<Chord> steps;
    const int barSteps = meter * StepsPerBeat;
    for (const std::string& barText : Split(text, '|')) {
        const std::vector<std::string> names = Words(barText);
        if (names.empty()) return Error{"empty chord bar in \"" + std::string(text) + "\""};
        // A bar of meter 4 has 16 steps, so it takes one, two or four chords but not three; a bar
        // of meter 3 has 12 and does take three.
        if (barSteps % static_cast<int>(names.size()) != 0) return Error{"chords do not divide the bar: " + barText};
        for (const std::string& name : names) {
            Chord chord;
            // Repeats the latest chord, also across a bar line, but not across sections, since
            // each one is parsed by itself.
            if (name == "%") {
                if (steps.empty()) return Error{"\"%\" with no chord before it"};
                chord = steps.back();
            } else {
                chord = TRY(ParseChord(name));
            }
            // Two chords in a 16-step bar fill 8 entries each. Each bar thus adds exactly
            // `barSteps` entries, which ParseSection divides by and Arrange indexes by step.
            steps.insert(steps.end(), static_cast<size_t>(barSteps / static_cast<int>(names.size())), chord);
        }
    }
    return steps;
}

// Chord tones spread around `centre` so that successive chords move by small steps.
std::vector<int> Voice(const Chord& chord, int transpose, int centre) {
    std::vector<int> keys;
    for (int interval : chord.intervals) {
        int key = chord.root + transpose + interval;
        // Shifts the tone by octaves into the twelve keys from centre - 6 to centre + 5. The
        // second modulo is needed because % keeps a negative sign in C++. Around centre 64, a G
        // major chord (7, 11, 14) lands on 67, 59 and 62.
        key = centre - 6 + (((key - (centre - 6)) % 12) + 12) % 12;
        keys.push_back(key);
    }
    // Sorted, so that pattern digit '1' is the lowest key whichever inversion the window produced.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// `base` is the C from which the bass octave is counted. 'R' and 'L' follow the slash bass, the
// other symbols the chord's root. For "Am/G" with base 24 and no transposition, 'R' is 31, 'L' is
// 19, '5' is 40, '8' is 45, and a symbol not listed plays the root, 33.
int BassKey(const Chord& chord, int transpose, int base, char symbol) {
    const int root = base + ((chord.root + transpose) % 12 + 12) % 12;
    const int fifth = root + 7;
    switch (symbol) {
        case 'R': return base + ((chord.bass + transpose) % 12 + 12) % 12;
        case 'L': return base - 12 + ((chord.bass + transpose) % 12 + 12) % 12;
        // The chord's second tone: a minor or major third, or the fourth or second in a sus chord.
        case '3': return root + chord.intervals[1];
        case '5': return fifth;
        case '8': return root + 12;
        default: return root;
    }
}

// MIDI data values have seven bits, and an accent added to a loud part can go past 127.
int Clamp7(int value) { return std::clamp(value, 0, 127); }

struct PartSetup {
    ChannelSetup channel;
    // Points into the `styles` argument of Arrange, so it is good only while that call runs.
    const nlohmann::json* json;
};

// `chords` holds one entry per sixteenth step, `bars` whole bars of them. The two note lists are
// optional and stay empty when the tune has no such field.
struct Section {
    std::vector<Chord> chords;
    std::vector<Written> melody;
    std::vector<Written> counter;
    int bars = 0;
};

// The chords have to be parsed first, because their count gives the number of bars that melody and
// counter are checked against.
Result<Section> ParseSection(const nlohmann::json& json, int meter) {
    Section section;
    section.chords = TRY(ParseChords(json.value("chords", ""), meter));
    // With meter 4, 128 steps make 128 / 16 = 8 bars.
    section.bars = static_cast<int>(section.chords.size()) / (meter * StepsPerBeat);
    for (auto [field, target] : {std::pair{"melody", &section.melody}, std::pair{"counter", &section.counter}}) {
        if (!json.contains(field)) continue;
        auto notes = ParseMelody(json[field].get<std::string>(), meter, section.bars);
        if (!notes) return Error{std::string(field) + ": " + notes.error()};
        *target = std::move(*notes);
    }
    return section;
}

}  // namespace

Result<int> ParsePitch(std::string_view text) {
    static constexpr int Natural[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.empty() || text[0] < 'A' || text[0] > 'G')
        return Error{"expected a note name in \"" + std::string(text) + "\""};
    // Accidentals keep the written octave: "Cb4" is B3, "B#3" is C4.
    int key = Natural[text[0] - 'A'];
    size_t pos = 1;
    while (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) key += text[pos++] == '#' ? 1 : -1;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    // The octave is one digit and must end the text.
    if (pos + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])))
        return Error{"bad octave in \"" + std::string(text) + "\""};
    const int octave = (text[pos] - '0') * (negative ? -1 : 1);
    // "A4" gives 5 * 12 + 9 = 69 and "C-1" gives 0. The result may lie above 127, as "G#9" does
    // with 128; Arrange drops such keys.
    return (octave + 1) * 12 + key;
}

Result<Performance> Arrange(const nlohmann::json& tune, const nlohmann::json& version, const nlohmann::json& styles) {
    try {
        const int meter = tune.value("meter", 4);
        const double tempo = version.value("tempo", tune.value("tempo", 120.0));
        const int transpose = version.value("transpose", 0);
        const std::string styleName = version.at("style").get<std::string>();
        if (!styles.contains(styleName)) return Error{"unknown style \"" + styleName + "\""};
        const nlohmann::json& style = styles[styleName];
        // Has to come before the sections are parsed: ParseSection divides by the steps of a bar,
        // and the tempo is a divisor further down.
        if (meter < 2 || meter > 6 || tempo < 30 || tempo > 300) return Error{"meter or tempo out of range"};

        std::map<std::string, Section> sections;
        // All sections are parsed, even those the form does not use, so a mistake in a spare one
        // still fails the tune.
        for (const auto& [name, json] : tune.at("sections").items()) {
            auto section = ParseSection(json, meter);
            if (!section) return Error{"section " + name + ": " + section.error()};
            sections[name] = std::move(*section);
        }
        // A version's form replaces the tune's as a whole. The tune needs one in either case,
        // because at() is evaluated before value() chooses.
        const nlohmann::json form = version.value("form", tune.at("form"));
        const double secondsPerBeat = 60.0 / tempo;
        const int barSteps = meter * StepsPerBeat;

        Performance performance;
        std::vector<PartSetup> parts;
        int nextChannel = 0;
        for (const nlohmann::json& part : style.at("parts")) {
            ChannelSetup setup;
            const bool drums = part.at("role") == "drums";
            if (drums) {
                setup.channel = DrumChannel;
                setup.bank = 128;
            } else {
                // Melodic parts take channels 0 to 8 and 10 to 15, which allows fifteen of them.
                // Drum parts share the percussion channel and use up none of these.
                if (nextChannel == DrumChannel) ++nextChannel;
                if (nextChannel > 15) return Error{"style \"" + styleName + "\" has too many parts"};
                setup.channel = nextChannel++;
            }
            setup.program = part.value("program", 0);
            setup.volume = Clamp7(part.value("volume", 100));
            setup.pan = Clamp7(part.value("pan", 64));
            setup.reverb = Clamp7(part.value("reverb", 40));
            setup.chorus = Clamp7(part.value("chorus", 0));
            performance.channels.push_back(setup);
            parts.push_back({setup, &part});
        }

        double sectionStart = 0.0;  // in beats
        for (size_t pass = 0; pass < form.size(); ++pass) {
            const std::string name = form[pass].get<std::string>();
            const auto found = sections.find(name);
            if (found == sections.end()) return Error{"form names a missing section \"" + name + "\""};
            const Section& section = found->second;
            const int totalSteps = section.bars * barSteps;
            for (const PartSetup& part : parts) {
                const nlohmann::json& json = *part.json;
                if (json.contains("passes")) {
                    // Lists positions in the form, counted from zero, not section names. With form
                    // A A B and passes [1], the part plays only in the second A.
                    const auto& passes = json["passes"];
                    if (std::find(passes.begin(), passes.end(), static_cast<int>(pass)) == passes.end()) continue;
                }
                const std::string role = json.at("role");
                const int velocity = json.value("vel", 96);
                // The share of its written length a note sounds: at tempo 120 a quarter of 0.5 s
                // is let go after 0.46 s.
                const double gate = json.value("gate", 0.92);
                // For lead and counter this shifts the written notes by octaves. For bass and
                // chords it names the octave itself, whose C is key 12 * (octave + 1).
                const int octave = json.value("octave", 0);
                auto at = [&](double beats) { return (sectionStart + beats) * secondsPerBeat; };
                auto add = [&](int key, int vel, double startBeats, double beats) {
                    // A key that transposition or an octave shift moves out of the MIDI range is
                    // left out without an error.
                    if (key < 0 || key > 127) return;
                    performance.notes.push_back(
                        {part.channel.channel, key, Clamp7(vel), at(startBeats), at(startBeats + beats * gate)});
                };
                if (role == "lead" || role == "counter") {
                    const auto& line = role == "lead" ? section.melody : section.counter;
                    for (const Written& note : line) {
                        if (note.key < 0) continue;
                        const double inBar = std::fmod(note.start, meter);
                        // The first beat of a bar gets 10, other whole beats 4, the rest nothing.
                        // In meter 3, a note at beat 6 gets 10, at 7 it gets 4 and at 7.5 none.
                        const int accent = inBar < 1e-9 ? 10 : (std::fmod(inBar, 1.0) < 1e-9 ? 4 : 0);
                        add(note.key + transpose + 12 * octave, velocity + accent, note.start, note.beats);
                    }
                    continue;
                }
                if (role == "drums") {
                    // Each line names a percussion key as text and has its own pattern, so lines
                    // may differ in length as long as each is whole bars.
                    for (const auto& [keyText, patternJson] : json.at("lines").items()) {
                        const std::string pattern = patternJson;
                        if (pattern.empty() || pattern.size() % static_cast<size_t>(barSteps) != 0)
                            return Error{"drum line " + keyText + " of \"" + styleName + "\" is not whole bars"};
                        const int key = std::stoi(keyText);
                        for (int step = 0; step < totalSteps; ++step) {
                            // A short pattern repeats, and starts over with each section: two bars
                            // of pattern under a three-bar section play as bars 1, 2, 1.
                            const char c = pattern[static_cast<size_t>(step) % pattern.size()];
                            if (c != 'x' && c != 'o') continue;
                            // An 'o' is a softer hit, at 57 where the default velocity 96 applies
                            // to 'x'.
                            const int vel = c == 'x' ? velocity : velocity * 3 / 5;
                            // Drum hits last a fixed 0.2 beats and do not go through `add`, so
                            // gate, octave and transposition leave them alone.
                            performance.notes.push_back(
                                {DrumChannel, key, Clamp7(vel), at(step / 4.0), at(step / 4.0 + 0.2)});
                        }
                    }
                    continue;
                }
                if (role != "bass" && role != "chords") return Error{"unknown part role \"" + role + "\""};
                const std::string pattern = json.at("pattern");
                if (pattern.empty() || pattern.size() % static_cast<size_t>(barSteps) != 0)
                    return Error{"pattern of \"" + styleName + "\" is not whole bars of " + std::to_string(barSteps) +
                                 " steps"};
                // Each onset sounds until the next onset or stop ('_'), at most to the end of its bar.
                for (int step = 0; step < totalSteps; ++step) {
                    const char c = pattern[static_cast<size_t>(step) % pattern.size()];
                    if (c == '.' || c == '_') continue;
                    // In "c...c._." the first onset runs from step 0 to 4, one beat, and the
                    // second from 4 to the stop at 6, half a beat.
                    int end = step + 1;
                    while (end < totalSteps && end % barSteps != 0 &&
                           pattern[static_cast<size_t>(end) % pattern.size()] == '.')
                        ++end;
                    // The chord at the onset serves the whole note, even if the harmony changes
                    // before `end`.
                    const Chord& chord = section.chords[static_cast<size_t>(step)];
                    const int accent = step % barSteps == 0 ? 8 : (step % StepsPerBeat == 0 ? 4 : 0);
                    const double startBeats = step / 4.0;
                    const double beats = (end - step) / 4.0;
                    if (role == "bass") {
                        add(BassKey(chord, transpose, 12 * (octave + 1), c), velocity + accent, startBeats, beats);
                        continue;
                    }
                    // Octave 4 centres the chord on key 64, giving keys 58 to 69.
                    const std::vector<int> voiced = Voice(chord, transpose, 12 * (octave + 1) + 4);
                    if (c == 'c') {
                        for (int key : voiced) add(key, velocity + accent, startBeats, beats);
                    } else if (c >= '1' && c <= '9') {
                        // Digits count chord tones from the lowest and go on an octave higher past
                        // the top. With the keys 59, 62 and 67, '5' has index 4 and plays 62 + 12
                        // = 74.
                        const size_t index = static_cast<size_t>(c - '1');
                        add(voiced[index % voiced.size()] + 12 * static_cast<int>(index / voiced.size()),
                            velocity + accent, startBeats, beats);
                    } else {
                        return Error{std::string("unknown pattern step '") + c + "' in \"" + styleName + "\""};
                    }
                }
            }
            // Moves on only after all parts have played, since they share the same start.
            sectionStart += section.bars * meter;
        }
        // Counted from the written bars, not from the last note, so a loop keeps its closing
        // rests.
        performance.length = sectionStart * secondsPerBeat;
        // Notes were added part by part, so their times jump back and forth. The stable sort keeps
        // the order of parts among notes that start together.
        std::stable_sort(performance.notes.begin(), performance.notes.end(),
                         [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
        return performance;
    } catch (const nlohmann::json::exception& error) {
        return Error{std::string("malformed tune: ") + error.what()};
    } catch (const std::exception& error) {
        // Reached, for instance, when std::stoi meets a drum key that is not a number.
        return Error{std::string("malformed tune: ") + error.what()};
    }
}

}  // namespace tools::pack::sound
