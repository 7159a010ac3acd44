/*
 * Reads a script's text into a list of checked steps. Load reads a file and passes its text to
 * Parse, which goes line by line: it takes the command word, looks up its kind and lets
 * ParseArguments consume the rest of the line. The helpers share one string view, `rest`, that
 * shrinks from the front as words are taken, so the order of the calls is the order of the words.
 * The first bad line ends the parse with an error that names the script, the line number and the
 * line itself.
 */
#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

namespace app {
namespace {

using platform::DateTime;
using platform::Error;
using platform::Result;
using Kind = ScriptStep::Kind;
using Key = ScriptStep::Key;

// Longer waits are typos: no flow of the app lasts a day.
constexpr double MaxSeconds = 24 * 3600.0;

// Matched exactly, case included. A new command needs an entry here, a case in ParseArguments for
// its words and one in the runner's Start; without its own case in ParseArguments, extra words
// would pass unnoticed.
constexpr std::pair<std::string_view, Kind> Commands[] = {
    {"tap", Kind::TAP},
    {"press", Kind::PRESS},
    {"release", Kind::RELEASE},
    {"drag", Kind::DRAG},
    {"key", Kind::KEY},
    {"type", Kind::TYPE},
    {"wait", Kind::WAIT},
    {"wait-until", Kind::WAIT_UNTIL},
    {"wait-state", Kind::WAIT_STATE},
    {"expect", Kind::EXPECT},
    {"expect-text", Kind::EXPECT_TEXT},
    {"expect-state", Kind::EXPECT_STATE},
    {"shot", Kind::SHOT},
    {"set-clock", Kind::SET_CLOCK},
    {"set-free-space", Kind::SET_FREE_SPACE},
    {"camera", Kind::CAMERA},
    {"quit", Kind::QUIT},
};

// Names are matched exactly, in lower case. The runner treats escape as the Back key and maps the
// others to a text field's editing keys, so a new key needs an entry there too.
constexpr std::pair<std::string_view, Key> Keys[] = {
    {"escape", Key::ESCAPE}, {"enter", Key::ENTER}, {"backspace", Key::BACKSPACE}, {"delete", Key::DELETE},
    {"left", Key::LEFT},     {"right", Key::RIGHT}, {"home", Key::HOME},           {"end", Key::END},
};

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Also strips carriage returns, so files with Windows line ends parse alike. The result is a view
// into the caller's text and lives no longer than that.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsSpace(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (IsSpace(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Takes the next word, or a double-quoted run, off the front of `rest`. Empty when nothing is left
// or a quote is not closed (then `unclosed` is set).
std::string NextToken(std::string_view& rest, bool& unclosed) {
    rest = Trim(rest);
    if (rest.empty()) return {};
    if (rest.front() == '"') {
        // There are no escapes: the next quote ends the run, so a quoted word cannot contain a
        // quote. `"Main Menu/Play" active` gives `Main Menu/Play` and leaves ` active`.
        const size_t end = rest.find('"', 1);
        if (end == std::string_view::npos) {
            // `rest` is left standing at the open quote, so a caller that takes the empty word for
            // a missing optional one still trips over it in its end-of-line check.
            unclosed = true;
            return {};
        }
        std::string token(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
        return token;
    }
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string token(rest.substr(0, end));
    rest.remove_prefix(end);
    return token;
}

// The rest of the line; quotes around all of it keep spaces at its ends.
std::string RestText(std::string_view rest) {
    rest = Trim(rest);
    // Only a pair that encloses the whole text is removed: `" hi "` becomes ` hi ` with its
    // spaces, while `say "hi"` keeps its quotes. The size check stops a single quote from counting
    // as both ends.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return std::string(rest);
}

std::optional<double> ParseNumber(const std::string& token) {
    // Needed because strtod converts nothing here and leaves `end` on the terminator, which would
    // pass for a valid 0.
    if (token.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    // The whole token has to be a number, so `5s` is refused, and so are `inf`, `nan` and values
    // too large for a double.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The number that `count` decimal digits at text[at] spell, or -1.
int Digits(std::string_view text, size_t at, size_t count) {
    // Running past the end gives -1 like a non-digit does, so callers may ask for any position
    // before they have checked the length.
    if (at + count > text.size()) return -1;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// YYYY-MM-DDTHH:MM[:SS][Z|+HH:MM|-HH:MM]
bool ParseClock(std::string_view text, ScriptStep& step) {
    // The fields are read before the length is known, which Digits allows; the size test comes
    // first in the condition below because the separators are indexed directly.
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2);
    if (text.size() < 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') || text[13] != ':')
        return false;
    if (year < 1 || !DateTime::IsValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    // Position 16 is just past `YYYY-MM-DDTHH:MM`. Seconds, if present, move it on by 3, and
    // whatever then remains has to be a zone.
    size_t at = 16;
    int second = 0;
    if (at < text.size() && text[at] == ':') {
        second = Digits(text, at + 1, 2);
        if (second < 0 || second > 59) return false;
        at += 3;
    }
    // Left empty when the text has no zone; the runner then uses the offset its clock already has.
    step.localOffsetTicks.reset();
    if (at < text.size()) {
        const std::string_view zone = text.substr(at);
        if (zone == "Z" || zone == "z") {
            step.localOffsetTicks = 0;
        } else {
            const int zoneHour = Digits(zone, 1, 2), zoneMinute = Digits(zone, 4, 2);
            if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' || zoneHour < 0 ||
                zoneHour > 14 || zoneMinute < 0 || zoneMinute > 59)
                return false;
            // Both parts are added up before the sign is applied, so -03:30 means minus three and
            // a half hours, not minus three plus a half.
            const int64_t ticks = zoneHour * DateTime::TicksPerHour + zoneMinute * DateTime::TicksPerMinute;
            step.localOffsetTicks = zone[0] == '-' ? -ticks : ticks;
        }
    }
    // These are the wall-clock fields as written; the offset is not subtracted here but when the
    // runner sets its clock.
    step.clock = DateTime::FromCivil(year, month, day, hour, minute, second);
    return true;
}

// Fills the step from the words after its command, or says what is wrong with them.
std::optional<std::string> ParseArguments(ScriptStep& step, std::string_view rest) {
    // The lambdas below each take their words off `rest` and return an error text, or nothing when
    // all is well, so every case can stop at its first problem. They have to be called in the
    // order the words stand in the line.
    bool unclosed = false;
    auto path = [&]() -> std::optional<std::string> {
        step.path = NextToken(rest, unclosed);
        if (unclosed) return "a quote is not closed";
        if (step.path.empty()) return "a node path is missing";
        return std::nullopt;
    };
    auto activity = [&]() -> std::optional<std::string> {
        const std::string word = NextToken(rest, unclosed);
        if (word != "active" && word != "inactive") return "expected active or inactive, not \"" + word + "\"";
        step.active = word == "active";
        return std::nullopt;
    };
    // Commands with a fixed number of words end with this check, so a path with spaces but no
    // quotes is reported instead of being cut at its first space.
    auto nothingElse = [&]() -> std::optional<std::string> {
        if (!Trim(rest).empty()) return "unexpected \"" + std::string(Trim(rest)) + "\"";
        return std::nullopt;
    };
    auto seconds = [&](const std::string& word) -> std::optional<std::string> {
        const std::optional<double> value = ParseNumber(word);
        // Both ends are allowed: 0 and a full day of 86400 seconds pass. A missing word arrives as
        // an empty string and fails here too.
        if (!value || *value < 0 || *value > MaxSeconds) return "expected seconds, not \"" + word + "\"";
        step.seconds = *value;
        return std::nullopt;
    };

    switch (step.kind) {
        case Kind::TAP:
        case Kind::PRESS:
        case Kind::RELEASE:
            if (auto error = path()) return error;
            return nothingElse();
        case Kind::DRAG: {
            if (auto error = path()) return error;
            // Two declarators in one statement are initialised left to right, so X is taken before
            // Y. An absent or unclosed word is empty and fails as a number.
            const std::string x = NextToken(rest, unclosed), y = NextToken(rest, unclosed);
            const std::optional<double> dx = ParseNumber(x), dy = ParseNumber(y);
            if (!dx || !dy) return "drag takes a distance DX DY in canvas units";
            step.dx = static_cast<float>(*dx);
            step.dy = static_cast<float>(*dy);
            return nothingElse();
        }
        case Kind::KEY: {
            const std::string name = NextToken(rest, unclosed);
            const auto* found =
                std::find_if(std::begin(Keys), std::end(Keys), [&](const auto& k) { return k.first == name; });
            if (found == std::end(Keys)) return "unknown key \"" + name + "\"";
            step.key = found->second;
            return nothingElse();
        }
        case Kind::TYPE:
            step.text = RestText(rest);
            if (step.text.empty()) return "type needs the text to type";
            return std::nullopt;
        case Kind::WAIT:
            if (auto error = seconds(NextToken(rest, unclosed))) return error;
            return nothingElse();
        case Kind::WAIT_UNTIL: {
            if (auto error = path()) return error;
            if (auto error = activity()) return error;
            // The default is set first and replaced only when a timeout word follows. `wait-until
            // Menu active` waits up to 10 seconds, `wait-until Menu active 3` up to 3.
            step.seconds = Script::DefaultWaitTimeout;
            if (const std::string timeout = NextToken(rest, unclosed); !timeout.empty())
                if (auto error = seconds(timeout)) return error;
            return nothingElse();
        }
        case Kind::WAIT_STATE: {
            // Read as one word, unlike the name in expect-state, because a timeout may follow it;
            // a state name with spaces needs quotes here.
            step.text = NextToken(rest, unclosed);
            if (step.text.empty()) return "wait-state needs a state name";
            step.seconds = Script::DefaultWaitTimeout;
            if (const std::string timeout = NextToken(rest, unclosed); !timeout.empty())
                if (auto error = seconds(timeout)) return error;
            return nothingElse();
        }
        case Kind::EXPECT:
            if (auto error = path()) return error;
            if (auto error = activity()) return error;
            return nothingElse();
        case Kind::EXPECT_TEXT:
            if (auto error = path()) return error;
            // Empty text is accepted, which lets a script check that a label or field shows
            // nothing.
            step.text = RestText(rest);
            return std::nullopt;
        case Kind::EXPECT_STATE:
            step.text = RestText(rest);
            if (step.text.empty()) return "expect-state needs a state name";
            return std::nullopt;
        case Kind::SHOT: {
            step.text = RestText(rest);
            // Compared in lower case, so `Menu.PNG` passes. A name that is only `.png` is refused,
            // since the path library sees no extension in it.
            std::string extension = std::filesystem::path(step.text).extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (extension != ".png") return "shot takes a file name ending in .png";
            return std::nullopt;
        }
        case Kind::SET_CLOCK:
            if (!ParseClock(NextToken(rest, unclosed), step))
                return "set-clock takes a date and time such as 2026-05-01T07:30:00+09:00";
            return nothingElse();
        case Kind::SET_FREE_SPACE: {
            const std::string word = NextToken(rest, unclosed);
            const std::optional<double> value = ParseNumber(word);
            // The upper bound keeps the value well inside what a double holds exactly and an
            // int64_t can take, so the cast below changes nothing.
            if (!value || *value < 0 || *value != std::floor(*value) || *value > 1e12)
                return "set-free-space takes whole megabytes, not \"" + word + "\"";
            step.megabytes = static_cast<int64_t>(*value);
            return nothingElse();
        }
        case Kind::CAMERA:
            step.text = RestText(rest);
            if (step.text.empty()) return "camera needs a source: auto, /dev/videoN, a video file or an image folder";
            return std::nullopt;
        case Kind::QUIT: return nothingElse();
    }
    return std::nullopt;
}

}  // namespace

// Text without any step gives an empty script, not an error. The name serves only for reports.
Result<Script> Script::Parse(std::string_view text, std::string_view name) {
    Script script;
    script.name_ = std::string(name);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline; the view is then emptied, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so the numbers match those an
        // editor shows.
        ++number;
        if (line.empty() || line.front() == '#') continue;

        std::string_view rest = line;
        bool unclosed = false;
        const std::string command = NextToken(rest, unclosed);
        const auto* found =
            std::find_if(std::begin(Commands), std::end(Commands), [&](const auto& c) { return c.first == command; });
        const std::string where = script.name_ + ":" + std::to_string(number) + ": ";
        if (found == std::end(Commands)) return Error{where + "unknown command \"" + command + "\""};

        ScriptStep step;
        step.kind = found->second;
        step.line = number;
        step.source = std::string(line);
        if (std::optional<std::string> error = ParseArguments(step, rest))
            return Error{where + *error + " in \"" + step.source + "\""};
        script.steps_.push_back(std::move(step));
    }
    return script;
}

// Only the file name without its folder goes to Parse, so reports and the failure picture are
// named after that.
Result<Script> Script::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{"cannot read the script " + file.string()};
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return Error{"cannot read the script " + file.string()};
    return Parse(text.str(), file.filename().string());
}

}  // namespace app
