/*
 * Turns the list of scheduled reminders into something the Linux desktop starts by itself.
 * DesktopConfig gathers the folders, the program's path and two launch functions, and Sync picks
 * one of two backends from that Config. The systemd path writes a timer and a service per
 * reminder, sweeps out units no longer scheduled, then has systemctl reload, enable and restart,
 * in that order. The autostart path keeps a single desktop entry for all reminders. Both build
 * their command lines through Command, CommandLine and Quote, so the desktop starts this same
 * program with the same data root.
 */
#include "platform/device/ReminderTimers.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/device/Paths.h"
#include "platform/device/Process.h"

namespace platform::device {
namespace {

constexpr std::string_view UnitPrefix = "brightbrush-reminder-";
constexpr std::string_view AutostartName = "brightbrush-reminders.desktop";

// A relative or empty XDG_CONFIG_HOME is ignored and $HOME/.config is used; without HOME the
// result is .config under the current directory.
std::filesystem::path ConfigHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config && std::filesystem::path(config).is_absolute()) return config;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config";
}

// One argument of a command line in double quotes, its backslashes and quotes escaped: both
// systemd's ExecStart and a desktop entry's Exec read it back as one word. `dollar` is how the
// line writes a literal '$' ("$$" for systemd, "\$" for a desktop entry); '%' is "%%" in both.
std::string Quote(const std::string& argument, std::string_view dollar) {
    // With "$$" as dollar, the argument a$b 5% comes out as "a$$b 5%%"; the space needs no escape
    // because the quotes hold the word together.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '\\' || c == '`') quoted += '\\';
        if (c == '$') {
            quoted += dollar;
            continue;
        }
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

// Quote returns at least its two quote characters, so line is empty only before the first
// argument, and an empty argument still keeps its place as "".
std::string CommandLine(const std::vector<std::string>& arguments, std::string_view dollar) {
    std::string line;
    for (const std::string& argument : arguments) line += (line.empty() ? "" : " ") + Quote(argument, dollar);
    return line;
}

// A file that cannot be read counts as changed and is written. When the text matches, nothing on
// disk is touched.
Status WriteIfChanged(const std::filesystem::path& path, const std::string& content) {
    if (Result<std::string> old = AtomicFile::Read(path); old && *old == content) return Status::Ok();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return Error{"cannot create " + path.parent_path().string() + ": " + error.message()};
    return AtomicFile::Write(path, content, AtomicFile::Access::Shared);
}

}  // namespace

ReminderTimers::Config ReminderTimers::DesktopConfig() {
    Config config;
    config.unitDir = ConfigHome() / "systemd" / "user";
    config.autostartDir = ConfigHome() / "autostart";
    std::error_code error;
    // On failure this leaves an empty path and reports nothing here; Sync is what refuses an empty
    // path.
    config.executable = std::filesystem::read_symlink("/proc/self/exe", error);
    config.dataRoot = Paths::DataRoot();
    // systemd's user manager listens here while the user's session runs under it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The null and empty tests come first because a path cannot be built from a null pointer.
    // Without systemctl on the path, the autostart entry is chosen even if the socket exists.
    config.systemd = runtime && *runtime &&
                     std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", error) &&
                     Process::FindOnPath("systemctl").has_value();
    // A non-zero exit code becomes an Error, so callers see one kind of failure. The arguments
    // must not be empty, because the message reads the first one.
    config.systemctl = [](const std::vector<std::string>& arguments) -> Status {
        std::vector<std::string> argv{"systemctl", "--user"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const int code = TRY(Process::Run(argv));
        if (code != 0) return Error{"systemctl --user " + arguments.front() + " ended with " + std::to_string(code)};
        return Status::Ok();
    };
    config.startWaiter = [](const std::vector<std::string>& argv) { return Process::StartDetached(argv); };
    return config;
}

std::string ReminderTimers::UnitName(int id, std::string_view kind) {
    return std::string(UnitPrefix) + std::to_string(id) + "." + std::string(kind);
}

std::string ReminderTimers::OnCalendar(const Notification& n) {
    char text[48];
    const DateTime& t = n.fireTime;
    // Only an interval of exactly one day matches: a fire time of 08:30:00 gives "*-*-* 08:30:00".
    // A single reminder at that time on 5 March 2030 gives "2030-03-05 08:30:00", and a two-day
    // interval gives an empty string.
    if (n.repeatIntervalTicks == DateTime::TicksPerDay)
        std::snprintf(text, sizeof text, "*-*-* %02d:%02d:%02d", t.Hour(), t.Minute(), t.Second());
    else if (n.repeatIntervalTicks == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                      t.Minute(), t.Second());
    else return {};
    return text;
}

// For {"--notify", "7"} the result is the executable, --notify, 7, --data-dir and the data root,
// each as its own element and not yet quoted.
std::vector<std::string> ReminderTimers::Command(std::vector<std::string> arguments) const {
    std::vector<std::string> argv{config_.executable.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.insert(argv.end(), {"--data-dir", config_.dataRoot.string()});
    return argv;
}

// The path is checked before either backend runs, since both write it as the first word of a
// command that is started later.
Status ReminderTimers::Sync(const std::vector<ScheduledNotification>& scheduled) {
    if (config_.executable.empty()) return Error{"the program's own path is unknown"};
    return config_.systemd ? SyncTimers(scheduled) : SyncAutostart(scheduled);
}

// A write error ends the call before an old unit is removed or systemctl is run. Files written up
// to then stay, and the next Sync finds them unchanged and carries on.
Status ReminderTimers::SyncTimers(const std::vector<ScheduledNotification>& scheduled) {
    std::set<int> wanted;
    std::vector<std::string> timers;
    for (const ScheduledNotification& entry : scheduled) {
        const std::string calendar = OnCalendar(entry.notification);
        if (calendar.empty()) {
            Log::Warning("reminder " + std::to_string(entry.id) +
                         " repeats in a way the desktop's timers do not; it fires while the app runs");
            // The id stays out of wanted, so units left from an earlier, supported schedule of
            // this reminder are removed by the sweep below.
            continue;
        }
        const std::string timer = UnitName(entry.id, "timer");
        const std::string service = UnitName(entry.id, "service");
        const std::string description = "Description=Brightbrush brushing reminder " + std::to_string(entry.id) + "\n";
        // Persistent=false: a reminder missed while the computer was off is not announced late.
        Status written = WriteIfChanged(config_.unitDir / timer, "[Unit]\n" + description + "\n[Timer]\nOnCalendar=" +
                                                                     calendar + "\nPersistent=false\nUnit=" + service +
                                                                     "\n\n[Install]\nWantedBy=timers.target\n");
        if (written)
            written = WriteIfChanged(config_.unitDir / service,
                                     "[Unit]\n" + description + "\n[Service]\nType=oneshot\nExecStart=" +
                                         CommandLine(Command({"--notify", std::to_string(entry.id)}), "$$") + "\n");
        if (!written) return written;
        wanted.insert(entry.id);
        timers.push_back(timer);
    }

    // The whole name has to fit: brightbrush-reminder-7.timer gives 7 and timer, while units with
    // other names in this shared folder are left alone.
    const std::regex ours(std::string(UnitPrefix) + "([0-9]+)\\.(timer|service)");
    std::vector<std::string> stale;
    std::vector<std::filesystem::path> staleFiles;
    std::error_code error;
    // If the folder does not exist, error is set and the loop does not run.
    for (auto it = std::filesystem::directory_iterator(config_.unitDir, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, ours) || wanted.contains(std::stoi(match[1].str()))) continue;
        staleFiles.push_back(it->path());
        // Both kinds of file are deleted, but only timers need disabling: the services have no
        // [Install] section and are started by their timers.
        if (match[2] == "timer") stale.push_back(name);
    }
    // A cancelled reminder stops before its files go, so that systemd forgets it cleanly.
    if (!stale.empty()) {
        std::vector<std::string> disable{"disable", "--now"};
        disable.insert(disable.end(), stale.begin(), stale.end());
        // A failure is only logged, so the stale files still go and the remaining reminders are
        // still set up.
        if (Status stopped = config_.systemctl(disable); !stopped) Log::Warning(stopped.error());
    }
    for (const std::filesystem::path& file : staleFiles) std::filesystem::remove(file, error);

    // systemd works from the units it has loaded, so it has to reread the files before enable and
    // restart. This also makes it notice the removals, even when no timer is left.
    if (Status reloaded = config_.systemctl({"daemon-reload"}); !reloaded) return reloaded;
    if (timers.empty()) return Status::Ok();
    // enable links the timers under timers.target, so they come back with the next session, but it
    // does not start them; the restart below does, including those not yet running.
    std::vector<std::string> enable{"enable"};
    enable.insert(enable.end(), timers.begin(), timers.end());
    if (Status enabled = config_.systemctl(enable); !enabled) return enabled;
    // A running timer takes a changed time only when it starts again.
    std::vector<std::string> restart{"restart"};
    restart.insert(restart.end(), timers.begin(), timers.end());
    return config_.systemctl(restart);
}

Status ReminderTimers::SyncAutostart(const std::vector<ScheduledNotification>& scheduled) {
    const std::filesystem::path entry = config_.autostartDir / AutostartName;
    // An entry that is already gone is fine, because remove reports no error for a missing file.
    if (scheduled.empty()) {
        std::error_code error;
        std::filesystem::remove(entry, error);
        return Status::Ok();
    }
    // One argument list serves both uses: the entry needs it quoted into a line, while startWaiter
    // takes the words separately.
    const std::vector<std::string> waiter = Command({"--wait-reminders"});
    Status written = WriteIfChanged(entry,
                                    "[Desktop Entry]\nType=Application\nName=Brightbrush reminders\n"
                                    "Exec=" +
                                        CommandLine(waiter, "\\$") +
                                        "\nIcon=brightbrush\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n");
    if (!written) return written;
    // The waiter lets a second copy of itself end at once, so starting it again is harmless.
    return config_.startWaiter ? config_.startWaiter(waiter) : Status::Ok();
}

}  // namespace platform::device
