#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Result.h"

namespace app {

// One step of a scripted run, checked when the script is read so that a typo fails before the
// app has run a frame.
struct ScriptStep {
    enum class Kind {
        TAP,
        PRESS,
        RELEASE,
        DRAG,
        KEY,
        TYPE,
        WAIT,
        WAIT_UNTIL,
        WAIT_STATE,
        EXPECT,
        EXPECT_TEXT,
        EXPECT_STATE,
        SHOT,
        SET_CLOCK,
        SET_FREE_SPACE,
        CAMERA,
        QUIT,
    };
    // The keys a script can press: the Back key and a text field's editing keys.
    enum class Key { ESCAPE, ENTER, BACKSPACE, DELETE, LEFT, RIGHT, HOME, END };

    Kind kind = Kind::QUIT;
    // Where the step stands in its file (from 1) and what it says, for reports.
    int line = 0;
    std::string source;

    // A node path from the scene root ("Demo/Buttons/Blue").
    std::string path;
    // Typed or expected text, a state name, a screenshot file or a camera source.
    std::string text;
    // Drag distance in canvas units, y up.
    float dx = 0, dy = 0;
    // Wait length, or wait-until's and wait-state's timeout.
    double seconds = 0;
    // For expect and wait-until.
    bool active = true;
    Key key = Key::ESCAPE;
    // set-clock: the wall-clock time as written and its offset from UTC, when the script gives one.
    platform::DateTime clock;
    std::optional<int64_t> localOffsetTicks;
    int64_t megabytes = 0;
};

// A script: one command a line, blank lines and lines starting with # ignored.
//
//   tap PATH | press PATH | release PATH | drag PATH DX DY
//   key escape|enter|backspace|delete|left|right|home|end | type TEXT
//   wait SECONDS | wait-until PATH active|inactive [TIMEOUT] | wait-state NAME [TIMEOUT]
//   expect PATH active|inactive | expect-text PATH TEXT | expect-state NAME
//   shot FILE.png | set-clock ISO-DATE-TIME | set-free-space MB | camera SOURCE | quit
//
// A PATH with spaces is written in double quotes. TEXT, NAME, FILE and SOURCE are the rest of the
// line; double quotes around it keep spaces at its ends. set-clock takes
// YYYY-MM-DDTHH:MM[:SS] with Z or an offset (+09:00) or, without either, the machine's offset.
class Script {
public:
    static constexpr double DefaultWaitTimeout = 10.0;

    static platform::Result<Script> Parse(std::string_view text, std::string_view name = "script");
    static platform::Result<Script> Load(const std::filesystem::path& file);

    const std::vector<ScriptStep>& Steps() const { return steps_; }
    // The file name (or the name given to Parse), which reports start with.
    const std::string& Name() const { return name_; }

private:
    std::vector<ScriptStep> steps_;
    std::string name_;
};

}  // namespace app
