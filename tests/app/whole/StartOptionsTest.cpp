// What the command line and the environment may ask of a start: what cannot work is refused at
// once, naming the option or variable, before a window opens or anything is saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppHost.h"
#include "platform/base/AtomicFile.h"
#include "platform/device/Paths.h"
#include "platform/device/ReminderTimers.h"

namespace {

// Sets environment variables for a scope and puts back what was there.
class ScopedEnvironment {
public:
    // Every variable is set right away and stays set until the object is destroyed, so the object
    // must outlive each read of the environment that should see the values. Name each variable
    // once per scope: the entries are restored front to back, so a second entry for a name would
    // put back the first one's value.
    explicit ScopedEnvironment(const std::vector<std::pair<const char*, const char*>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // The old value is copied before setenv runs, because the pointer from getenv may not
            // survive a change to the environment. A variable that was unset is kept as nullopt,
            // distinct from one set to an empty string.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value, 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) old ? ::setenv(name, old->c_str(), 1) : ::unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Builds an argument list as main would receive it, with the program name first. The pointers lead
// into `words` and a literal, so Parse must not write through them, and with no null pointer at
// the end, the count alone marks where the list stops.
std::optional<app::AppOptions> ParseLine(const std::vector<std::string>& words) {
    std::vector<char*> argv{const_cast<char*>("brightbrush")};
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    return app::AppOptions::Parse(static_cast<int>(argv.size()), argv.data());
}

TEST(StartOptions, WhatCannotWorkIsRefusedAtStartNamingTheOptionOrVariable) {
    const std::string missingAssets = (std::filesystem::path(BB_BINARY_DIR) / "test-data" / "no-such-pack").string();
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::pair<const char*, const char*>> environment;
        // The text the refusal names; empty when the start is accepted.
        std::string refusal;
    };
    // Four Base64 characters carry three bytes, so the 20-character IV comes to 15 bytes, while 24
    // characters ending in two pads come to the accepted 16.
    const std::vector<Case> cases{
        {"a key of three bytes", {}, {{"BRIGHTBRUSH_CRYPT_KEY", "AAAA"}}, "BRIGHTBRUSH_CRYPT_KEY"},
        {"a key that is not Base64", {}, {{"BRIGHTBRUSH_CRYPT_KEY", "not a key!"}}, "BRIGHTBRUSH_CRYPT_KEY"},
        {"an IV of 15 bytes", {}, {{"BRIGHTBRUSH_CRYPT_IV", "AAAAAAAAAAAAAAAAAAAA"}}, "BRIGHTBRUSH_CRYPT_IV"},
        {"another valid key and IV",
         {},
         {{"BRIGHTBRUSH_CRYPT_KEY", "AAAAAAAAAAAAAAAAAAAAAA=="}, {"BRIGHTBRUSH_CRYPT_IV", "AQEBAQEBAQEBAQEBAQEBAQ=="}},
         ""},
        {"plain http to a name", {"--backend", "http://example.com"}, {}, "--backend"},
        {"plain http to another machine", {"--backend", "http://10.0.0.5:8080"}, {}, "--backend"},
        {"plain http to a name that starts like this machine",
         {"--backend", "http://127.0.0.1.evil.com"},
         {},
         "--backend"},
        {"another scheme", {"--backend", "ftp://127.0.0.1/"}, {}, "--backend"},
        {"plain http to another machine from the environment",
         {},
         {{"BRIGHTBRUSH_BACKEND_URL", "http://example.com"}},
         "BRIGHTBRUSH_BACKEND_URL"},
        {"plain http to this machine", {"--backend", "http://127.0.0.1:8080"}, {}, ""},
        {"plain http to localhost", {"--backend", "http://localhost:8080/"}, {}, ""},
        {"plain http to [::1]", {"--backend", "http://[::1]:8080"}, {}, ""},
        {"https anywhere", {"--backend", "https://example.com"}, {}, ""},
        {"an asset folder that is not there",
         {"--assets", missingAssets},
         {},
         "--assets: there is no folder " + missingAssets},
        {"the built asset pack", {"--assets", BB_BINARY_DIR "/assets"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before parsing and held to the end of the iteration, so Parse, Resolve and Create
        // all see the same environment. The destructor also runs on `continue` and on a failed
        // ASSERT, which keeps one case's variables out of the next.
        ScopedEnvironment environment(c.environment);
        std::optional<app::AppOptions> options = ParseLine(c.args);
        // Even a line that will be refused parses here; the refusal has to come from Resolve.
        ASSERT_TRUE(options);
        platform::Status resolved = options->Resolve();
        if (c.refusal.empty()) {
            EXPECT_TRUE(resolved.ok()) << resolved.error();
            continue;
        }
        ASSERT_FALSE(resolved.ok());
        EXPECT_NE(resolved.error().find(c.refusal), std::string::npos) << resolved.error();
        // The host refuses it the same way, before its window or its backend.
        options->headless = true;
        // The options are moved away here, so the checks below use only the host and the case.
        auto host = app::AppHost::Create(std::move(*options));
        ASSERT_FALSE(host.ok());
        EXPECT_NE(host.error().find(c.refusal), std::string::npos) << host.error();
    }
}

// The desktop runs the reminder entries from the user's home: a data folder named relative to
// where the app was started reaches them absolute.
TEST(StartOptions, ARelativeDataFolderReachesTheReminderEntriesAbsolute) {
    const std::filesystem::path base = std::filesystem::path(BB_BINARY_DIR) / "test-data" / "start-options-relative";
    // Clears what an earlier run left, so the entry read below can only come from this Sync.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const std::filesystem::path started = std::filesystem::current_path();
    // The working directory belongs to the whole process. It must be `base` while the options are
    // resolved, so that "runs/W" becomes base/runs/W.
    std::filesystem::current_path(base);
    std::optional<app::AppOptions> options = ParseLine({"--data-dir", "runs/W"});
    ASSERT_TRUE(options);
    ASSERT_TRUE(options->Resolve().ok());
    platform::device::Paths::SetDataRoot(options->dataDir);
    platform::device::ReminderTimers::Config config = platform::device::ReminderTimers::DesktopConfig();
    // Moved back before the entries are written: a path still relative would now point somewhere
    // other than `base`.
    std::filesystem::current_path(started);
    platform::device::Paths::SetDataRoot({});

    EXPECT_EQ(config.dataRoot, base / "runs" / "W");
    // Keeps the written entry inside the test's folder instead of the user's own autostart folder.
    config.autostartDir = base / "autostart";
    config.systemd = false;
    std::vector<std::string> waiter;
    // Records the command line in place of starting a process. `waiter` is captured by reference
    // and must outlive the Sync call.
    config.startWaiter = [&](const std::vector<std::string>& argv) {
        waiter = argv;
        return platform::Status::Ok();
    };
    platform::device::ScheduledNotification daily{1, "channelId", {}};
    daily.notification.fireTime = platform::DateTime::FromCivil(2026, 5, 1, 7, 30, 0);
    daily.notification.repeatIntervalTicks = platform::DateTime::TicksPerDay;
    ASSERT_TRUE(platform::device::ReminderTimers(config).Sync({daily}).ok());
    // A missing file reads as an empty string, so the search below fails instead of the read.
    const std::string entry =
        platform::AtomicFile::Read(config.autostartDir / "brightbrush-reminders.desktop").value_or("");
    EXPECT_NE(entry.find("\"--data-dir\" \"" + (base / "runs" / "W").string() + "\""), std::string::npos) << entry;
    // Stops the test here if no waiter was asked for, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(waiter.empty());
    EXPECT_EQ(waiter.back(), (base / "runs" / "W").string());
}

// Help counts as a successful parse with a flag set, whereas a refused line yields no options at
// all. That covers a misspelt option and `--frames` with no word after it.
TEST(StartOptions, HelpAsksForTheUsageAndAnUnknownOptionIsRefused) {
    std::optional<app::AppOptions> help = ParseLine({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
    EXPECT_NE(app::AppOptions::Usage().find("--data-dir DIR"), std::string::npos);
    EXPECT_FALSE(ParseLine({"--halp"}));
    EXPECT_FALSE(ParseLine({"--frames"}));
}

}  // namespace
