// Start-up as a household meets it: the whole app, headless, on a data folder of its own.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/data/PlayerData.h"
#include "core/save/Crypt.h"
#include "core/save/RollbackSnapshots.h"
#include "core/save/SaveData.h"
#include "core/save/SaveRecords.h"
#include "core/text/UtilText.h"
#include "core/ui/UIButton.h"
#include "platform/assets/AssetStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LogCapture.h"
#include "platform/base/ThreadPool.h"
#include "platform/device/Notifications.h"
#include "platform/device/Permissions.h"
#include "platform/ui/Label.h"
#include "players/TOUManager.h"
#include "shell/Launch.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/LocalSite.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

// The terms version the support site of the asset pack serves.
constexpr int PackTermsVersion = 1;

// A listener that takes connections and never answers them: a backend that hangs.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The shared pool in another mode for a while; the mode before comes back at the end.
class PoolMode {
public:
    explicit PoolMode(platform::ThreadPool::Mode mode) : before_(platform::ThreadPool::Shared().GetMode()) {
        platform::ThreadPool::Shared().SetMode(mode);
    }
    ~PoolMode() { platform::ThreadPool::Shared().SetMode(before_); }
    PoolMode(const PoolMode&) = delete;
    PoolMode& operator=(const PoolMode&) = delete;

private:
    platform::ThreadPool::Mode before_;
};

}  // namespace

class StartUp : public AppFixture {
protected:
    std::filesystem::path SaveFile(bool backup = false) const {
        return dataDir / "files" / (std::string("savedata") + (backup ? "_backup" : "") + ".txt");
    }

    std::string DialogText() {
        auto* label =
            host->Engine().GetScene().Root().Find("MessageDialog/Dialog/Message")->GetComponent<platform::ui::Label>();
        return label ? label->GetText() : std::string();
    }
};

// The first start of all: the launch screen, the title, and the enter button leads to the
// agreement.
TEST_F(StartUp, AFirstStartGoesFromTheLaunchScreenThroughTheTitleToTheAgreement) {
    ASSERT_EQ(Play(R"(
wait-state LAUNCH 5
expect Launch/Ok active
expect MessageDialog inactive
shot 1-launch.png
tap Launch/Ok
wait-state TITLE 10
expect Home/Enter active
shot 2-title.png
tap Home/Enter
wait-state AGREEMENT 40
shot 3-agreement.png
)"),
              0);
    EXPECT_FALSE(Controller().globalData.isDoneAgreement);
    EXPECT_EQ(Controller().globalData.languageId, 1) << "English from the system language";
}

// The start-up body goes on when both the start-up delay and the pack's check (on a worker) have
// ended, whichever ends last; the main thread never waits for the check.
TEST_F(StartUp, TheBodyWaitsForTheStartUpDelayAndThePackCheck) {
    {
        // The check ends at once: the delay still holds the body.
        PoolMode inlineTasks(platform::ThreadPool::Mode::Inline);
        ASSERT_EQ(Play("wait 0.2\n"), 0);
        EXPECT_FALSE(Controller().catalogue.has_value());
        RunFor(shell::MainController::StartUpDelay);
        EXPECT_TRUE(Controller().catalogue.has_value());
    }
    {
        // The delay is long over and the check has not ended: the frames go on, and the body
        // runs in the frame after the check's answer.
        PoolMode held(platform::ThreadPool::Mode::Held);
        ASSERT_EQ(Play("wait 1\n"), 0);
        EXPECT_FALSE(Controller().catalogue.has_value());
        EXPECT_EQ(Status(), State::LAUNCH);
        EXPECT_GT(platform::ThreadPool::Shared().ReleaseHeld(), 0);
        host->Step(1.0f / 60.0f);
        EXPECT_TRUE(Controller().catalogue.has_value());
    }
    ASSERT_TRUE(RunUntilInput(State::LAUNCH, 5.0f));
}

// A first start takes the device's language and that language's region; a language the app
// does not speak takes the first row of the language table.
// The launch screen takes input only once its start button has grown in, also after the message
// of a restored save.
TEST_F(StartUp, TheLaunchScreenTakesInputOnlyOnceItsButtonIsThere) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "after the restored-save message" : "plain start");
        std::filesystem::remove_all(dataDir);
        WriteHousehold({.termsVersion = PackTermsVersion, .withBackup = damaged});
        if (damaged) core::SaveData(std::string(shell::MainController::SaveDataKey)).Crash();
        ASSERT_EQ(Play(damaged ? "wait-until MessageDialog/Dialog/Ok active 5\nwait 0.8\ntap MessageDialog/Dialog/Ok\n"
                               : "wait 0.05\n"),
                  0);
        ASSERT_TRUE(RunUntilInput(State::LAUNCH, 5.0f));
        const core::UIButton& ok = *Controller().launch->okButton();
        EXPECT_TRUE(ok.IsInteractable());
        EXPECT_FLOAT_EQ(ok.GetNode().Rect().localScale.x, 1.0f);
    }
}

TEST_F(StartUp, AFirstStartTakesTheSystemLanguageOrElseTheFirstRow) {
    struct Case {
        const char* locale;
        const char* language;
    };
    for (const Case& c : {Case{"fr_FR.UTF-8", "French"}, Case{"sw_KE.UTF-8", nullptr}}) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove_all(dataDir);
        setenv("LC_ALL", c.locale, 1);
        ASSERT_EQ(Play(std::string("wait-state LAUNCH 5\nshot launch-") + c.locale + ".png\n"), 0);
        ASSERT_FALSE(Util::languageDataList.empty());
        const core::LanguageData* row = &Util::languageDataList.front();
        for (const core::LanguageData& candidate : Util::languageDataList)
            if (c.language != nullptr && candidate.language == c.language) row = &candidate;
        if (c.language != nullptr) {
            ASSERT_EQ(row->language, c.language);
        }
        EXPECT_EQ(Controller().globalData.languageId, row->id);
        EXPECT_EQ(Controller().globalData.regionId, row->regionId);
    }
}

// Usage reports wait for the household's answer: nothing is written before it, nothing after a
// no, and the screens after a yes are reported.
TEST_F(StartUp, UsageReportsWaitForTheConsent) {
    const std::filesystem::path reports = dataDir / "analytics.jsonl";
    auto lines = [&] {
        std::ifstream in(reports);
        std::string line;
        int count = 0;
        while (std::getline(in, line)) ++count;
        return count;
    };
    for (const char* answer : {"Disagree", "Agree"}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove_all(dataDir);
        ASSERT_EQ(Play(std::string(app_scripts::Enter) + R"(
wait-state AGREEMENT 40
tap Agreement/Body/Toggles/TermsAgree
tap Agreement/Body/Toggles/PrivacyAgree
tap Agreement/Ok
wait-state FIRST_INFORMATION_SETTING 10
)"),
                  0);
        EXPECT_EQ(lines(), 0) << "reported before the answer";
        ASSERT_EQ(Continue(std::string("tap InformationSetting/") + answer + R"(
wait-state FIRST_INFORMATION_SETTING 5
tap MessageDialog/Dialog/Ok
wait-state FIRST_INFORMATION_SETTING 5
tap MessageDialog/Dialog/Ok
wait-state ADDPLAYER_CRITTER 10
)"),
                  0);
        if (std::string(answer) == "Agree") {
            EXPECT_GT(lines(), 0);
        } else {
            EXPECT_EQ(lines(), 0);
        }
    }
}

// Start-up cancels every reminder and schedules the enabled ones again; so does regaining the
// focus, and losing it does nothing.
TEST_F(StartUp, RemindersAreScheduledAgainAtStartAndWhenTheFocusComesBack) {
    WriteHousehold({.global = [](core::GlobalData& global) {
        global.notification = true;
        global.notificationHours = {7, 12, 19};
        global.notificationMinutes = {15, 0, 30};
        global.notificationActives = {true, false, true};
    }});
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::NOTIFICATIONS, true);
    platform::device::Notifications& notifications = platform::device::Notifications::Shared();
    // Left over from an earlier run: start-up clears it.
    notifications.CancelAll();
    ASSERT_TRUE(notifications.RegisterChannel({.id = "old", .name = "old"}).ok());
    ASSERT_TRUE(
        notifications.Send({.title = "stale", .fireTime = platform::DateTime::FromCivil(2026, 1, 1, 3, 0, 0)}, "old")
            .ok());
    auto times = [&] {
        std::vector<std::pair<int, int>> scheduled;
        for (const auto& entry : notifications.Scheduled())
            scheduled.emplace_back(entry.notification.fireTime.Hour(), entry.notification.fireTime.Minute());
        std::sort(scheduled.begin(), scheduled.end());
        return scheduled;
    };
    const std::vector<std::pair<int, int>> enabled{{7, 15}, {19, 30}};
    ASSERT_EQ(Play("wait-state LAUNCH 5\n"), 0);
    EXPECT_EQ(times(), enabled);

    notifications.CancelAll();
    host->Engine().SendApplicationFocus(false);
    RunFor(0.2f);
    EXPECT_TRUE(times().empty()) << "losing the focus schedules nothing";
    host->Engine().SendApplicationFocus(true);
    RunFor(0.2f);
    EXPECT_EQ(times(), enabled);
}

TEST_F(StartUp, BackOnTheLaunchScreenAsksBeforeQuitting) {
    ASSERT_EQ(Play(R"(
wait-state LAUNCH 5
key escape
wait-until MessageDialog/Dialog/Cancel active 2
wait-state LAUNCH 3
expect-text MessageDialog/Dialog/Message Quit the app?
shot quit-question.png
tap MessageDialog/Dialog/Cancel
wait-until MessageDialog inactive 3
wait-state LAUNCH 3
expect Launch/Ok active
)"),
              0);
    EXPECT_FALSE(Quitting());
    ASSERT_EQ(Continue(R"(
key escape
wait-until MessageDialog/Dialog/Ok active 2
wait-state LAUNCH 3
tap MessageDialog/Dialog/Ok
)"),
              0);
    RunFor(2);
    EXPECT_TRUE(Quitting());
}

// Below 100 MB free the storage dialog is all there is: its button and the Back key both quit,
// and nothing is loaded or written.
TEST_F(StartUp, TooLittleStorageShowsOnlyTheStorageDialog) {
    struct Case {
        int64_t freeMegabytes;
        const char* answer;
        bool quits;
    };
    const Case cases[] = {
        {99, "key escape", true},
        {99, "tap DiskspaceDialog/Dialog/Ok", true},
        {100, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freeMegabytes) + " MB, " + c.answer);
        std::filesystem::remove_all(dataDir);
        const std::string wanted = c.quits ? "DISKSPACE" : "LAUNCH";
        ASSERT_EQ(Play("set-free-space " + std::to_string(c.freeMegabytes) + "\nwait-state " + wanted + " 5\n" +
                       (c.quits
                            ? "expect DiskspaceDialog/Dialog/Ok active\nexpect Launch inactive\nexpect Home inactive\n"
                              "expect MessageDialog inactive\nshot storage.png\n"
                            : "expect Launch/Ok active\n") +
                       c.answer + "\n"),
                  0);
        RunFor(1);
        EXPECT_EQ(Quitting(), c.quits);
        EXPECT_EQ(Controller().catalogue.has_value(), !c.quits);
        if (c.quits) {
            EXPECT_EQ(Status(), State::DISKSPACE);
            // Nothing at all reaches the data folder: no save, no permissions, no reminders.
            std::string written;
            std::error_code error;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir, error))
                if (entry.is_regular_file()) written += entry.path().lexically_relative(dataDir).string() + " ";
            EXPECT_EQ(written, "");
            const auto* message = host->Engine()
                                      .GetScene()
                                      .Root()
                                      .Find("DiskspaceDialog/Dialog/Message")
                                      ->GetComponent<platform::ui::Label>();
            ASSERT_NE(message, nullptr);
            EXPECT_NE(message->GetText().find("100 MB"), std::string::npos) << message->GetText();
        }
    }
}

// A pack that cannot serve the app, whether its manifest finds the damage or its tables are
// simply not there, gets the damaged-installation message alone, and its button quits.
TEST_F(StartUp, ABrokenAssetPackShowsOnlyTheDamagedInstallationMessage) {
    const std::filesystem::path pack = dataDir.parent_path() / (dataDir.filename().string() + "-pack");
    for (const bool withManifest : {false, true}) {
        SCOPED_TRACE(withManifest ? "a manifest naming a missing file" : "a folder without tables");
        std::filesystem::remove_all(pack);
        std::filesystem::create_directories(pack);
        if (withManifest)
            ASSERT_TRUE(platform::AtomicFile::Write(pack / "pack.manifest", "12 - Data/LanguageData.json\n").ok());
        platform::LogCapture quiet;
        ASSERT_EQ(
            Play("wait-until MessageDialog/Dialog/Ok active 5\nwait 1\nexpect Launch inactive\nexpect Home inactive\n"
                 "expect DiskspaceDialog inactive\nshot damaged-pack.png\ntap MessageDialog/Dialog/Ok\n",
                 {.assetDir = pack.string()}),
            0);
        EXPECT_EQ(DialogText(), "The app's files are damaged. Please install the app again.");
        RunFor(1);
        EXPECT_TRUE(Quitting());
        EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    }
}

// A damaged main file: the backup comes back with its data, or without one the data starts
// afresh; either way the household is told before the launch screen.
TEST_F(StartUp, ADamagedSaveFileIsRestoredFromItsBackupOrStartedAfresh) {
    struct Case {
        bool withBackup;
        const char* label;
    };
    for (const Case& c : {Case{true, "SaveDataRestored"}, Case{false, "SaveDataInitialized"}}) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(dataDir);
        WriteHousehold({.termsVersion = PackTermsVersion + 4, .withBackup = c.withBackup});
        core::SaveData(std::string(shell::MainController::SaveDataKey)).Crash();
        ASSERT_EQ(Play(std::string(R"(
wait-until MessageDialog/Dialog/Ok active 5
wait-state LAUNCH 5
expect Launch inactive
shot )") + c.label + ".png\n"),
                  0);
        EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", c.label));
        shell::MainController& app = Controller();
        if (c.withBackup) {
            EXPECT_EQ(app.globalData.agreementVersion, PackTermsVersion + 4);
            EXPECT_EQ(app.globalData.currentPlayerIndex, 0);
            EXPECT_TRUE(core::SaveData(std::string(shell::MainController::SaveDataKey)).IsValid());
            // The terms are compared with the restored agreement, not the damaged file's.
            ASSERT_NE(app.touManager, nullptr);
            EXPECT_EQ(app.touManager->_currentTouVersion, PackTermsVersion + 4);
        } else {
            EXPECT_FALSE(app.globalData.isDoneAgreement);
            EXPECT_EQ(app.globalData.currentPlayerIndex, -1);
            // No snapshot of the coral slot was ever taken, so there is nothing to offer (and the
            // message promises none).
            EXPECT_FALSE(app.globalData.isRollbackables[2]);
            // The unreadable file was kept aside before the fresh data was written.
            const std::filesystem::path kept = SaveFile().string() + ".damaged";
            ASSERT_TRUE(std::filesystem::exists(kept));
            std::ifstream in(kept, std::ios::binary);
            EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("Crash!"), std::string::npos);
        }
        ASSERT_EQ(Continue(R"(
tap MessageDialog/Dialog/Ok
wait-until Launch/Ok active 5
wait-state LAUNCH 5
expect MessageDialog inactive
)"),
                  0);
    }
}

// A main file that does not load, in each way a household meets one, with and without a good
// backup. The main file holds what came after the backup (here a setting), so its exact bytes
// are kept as savedata.txt.damaged before the backup or fresh data takes its place, and the
// message says what happened.
TEST_F(StartUp, AnUnreadableMainFileIsKeptAsideBeforeTheBackupOrFreshDataReplacesIt) {
    const auto plainOf = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        text.erase(0, 3);  // the byte-order mark
        std::string plain = core::Crypt::Decrypt(text).value();
        while (!plain.empty() && plain.back() == '\0') plain.pop_back();
        return nlohmann::json::parse(plain);
    };
    const auto writePlain = [](const std::filesystem::path& file, const nlohmann::json& plain) {
        std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << core::Crypt::Encrypt(plain.dump()).value() << "\n";
    };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& main)> damage;
        bool asRoot = true;
    };
    const Case cases[] = {
        {"one Base64 character changed",
         [](const std::filesystem::path& main) {
             std::fstream file(main, std::ios::in | std::ios::out | std::ios::binary);
             file.seekg(40);
             const char was = static_cast<char>(file.get());
             file.seekp(40);
             file.put(was == 'A' ? 'B' : 'A');
         }},
        {"another crypt key",
         [&](const std::filesystem::path& main) {
             const nlohmann::json plain = plainOf(main);
             core::Crypt::Configure("AAAAAAAAAAAAAAAAAAAAAA==", std::string(core::Crypt::DefaultIV));
             writePlain(main, plain);
             core::Crypt::Configure({}, {});
         }},
        {"keys without their values",
         [&](const std::filesystem::path& main) {
             nlohmann::json plain = plainOf(main);
             plain["values"].erase(plain["values"].size() - 1);
             writePlain(main, plain);
         }},
        {"a store of nothing", [&](const std::filesystem::path& main) { writePlain(main, nlohmann::json::object()); }},
        {"a folder in place",
         [](const std::filesystem::path& main) {
             std::filesystem::remove(main);
             std::filesystem::create_directories(main / "in-the-way");
         }},
        // Root reads any file, so only another user meets this one.
        {"a file its owner may not read",
         [](const std::filesystem::path& main) { std::filesystem::permissions(main, std::filesystem::perms::none); },
         false},
    };
    for (const Case& c : cases) {
        if (!c.asRoot && ::geteuid() == 0) continue;
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", no backup"));
            std::filesystem::remove_all(dataDir);
            WriteHousehold({.termsVersion = PackTermsVersion, .withBackup = withBackup});
            // A setting changed after the backup: only the main file has it.
            {
                core::SaveData main{std::string(shell::MainController::SaveDataKey)};
                ASSERT_TRUE(main.Load());
                core::GlobalData global = main.GetClass(shell::MainController::GlobalDataKey, core::GlobalData{});
                global.bgm = 1;
                main.SetClass(shell::MainController::GlobalDataKey, global);
                ASSERT_TRUE(main.Save().ok());
            }
            c.damage(SaveFile());
            std::string damagedBytes;
            if (std::filesystem::is_regular_file(SaveFile())) {
                std::ifstream in(SaveFile(), std::ios::binary);
                damagedBytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            platform::LogCapture quiet;
            ASSERT_EQ(Play("wait-until MessageDialog/Dialog/Ok active 5\nwait-state LAUNCH 5\n"), 0);
            const char* label = withBackup ? "SaveDataRestored" : "SaveDataInitialized";
            EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", label));
            const std::filesystem::path kept = SaveFile().string() + ".damaged";
            if (damagedBytes.empty()) {
                EXPECT_TRUE(std::filesystem::is_directory(kept / "in-the-way"));
            } else {
                std::filesystem::permissions(kept, std::filesystem::perms::owner_read,
                                             std::filesystem::perm_options::add);
                std::ifstream in(kept, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damagedBytes);
            }
            const core::GlobalData& global = Controller().globalData;
            EXPECT_EQ(global.currentPlayerIndex, withBackup ? 0 : -1);
            EXPECT_EQ(global.isDoneAgreement, withBackup);
            // What the app goes on with reaches the disk.
            EXPECT_TRUE(Controller().Save());
            EXPECT_TRUE(core::SaveData(std::string(shell::MainController::SaveDataKey)).IsWhole());
            if (withBackup) {
                core::SaveData backup{std::string(shell::MainController::SaveDataKey)};
                EXPECT_TRUE(backup.IsWhole(true)) << "the good backup stays";
            }
            host.reset();
        }
    }
}

// A valid save key other than the one the household was saved with cannot read the save: the
// app starts afresh and says so, and keeps the old files aside, which the old key still reads.
TEST_F(StartUp, AnotherValidSaveKeyStartsAfreshAndKeepsTheOldSaveAside) {
    WriteHousehold({.termsVersion = PackTermsVersion, .withBackup = true});
    ::setenv("BRIGHTBRUSH_CRYPT_KEY", "AAAAAAAAAAAAAAAAAAAAAA==", 1);
    const int played = Play("wait-until MessageDialog/Dialog/Ok active 5\nwait 1\n");
    const std::string text = DialogText();
    const int32_t current = Controller().globalData.currentPlayerIndex;
    host.reset();
    ::unsetenv("BRIGHTBRUSH_CRYPT_KEY");
    ASSERT_EQ(played, 0);
    EXPECT_EQ(text, Util::GetLocalizeText("SaveData", "SaveDataInitialized"));
    EXPECT_EQ(current, -1);
    const std::filesystem::path kept = SaveFile().string() + ".damaged";
    ASSERT_TRUE(std::filesystem::exists(kept));
    std::filesystem::copy_file(kept, SaveFile(), std::filesystem::copy_options::overwrite_existing);
    core::SaveData old{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(old.Load());
    EXPECT_EQ(core::SaveRecords::GetGlobalData(old).currentPlayerIndex, 0);
}

// Data that had to start afresh offers the snapshot of the last session for ten launches (the
// one that made the offer counts as the first) and withdraws it at the eleventh. Launches 3 to 9
// are counted in the file, as they would have left it.
TEST_F(StartUp, TheRestoreOfferAfterAFreshStartLastsTenLaunches) {
    WriteHousehold({.termsVersion = PackTermsVersion});
    core::SaveData main{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(core::RollbackSnapshots::SaveForRollback(main, core::GlobalData{}, "coral").ok());
    main.Crash();
    ASSERT_EQ(Play("wait-until MessageDialog/Dialog/Ok active 5\nwait-state LAUNCH 5\nshot offered.png\n"), 0);
    // The snapshot is there, so the message says it can be restored.
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", "SaveDataInitialized_Restore"));
    for (int launch : {1, 2, 10, 11}) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        if (launch > 1) {
            if (launch == 10) {
                core::SaveData store{std::string(shell::MainController::SaveDataKey)};
                ASSERT_TRUE(store.Load());
                core::GlobalData global = store.GetClass(shell::MainController::GlobalDataKey, core::GlobalData{});
                global.rollbackAppLaunchCount = 9;
                store.SetClass(shell::MainController::GlobalDataKey, global);
                ASSERT_TRUE(store.Save().ok());
            }
            ASSERT_EQ(Play("wait-state LAUNCH 5\nexpect MessageDialog inactive\n"), 0);
        }
        const core::GlobalData& global = Controller().globalData;
        EXPECT_EQ(global.isRollbackables[core::RollbackSnapshots::CoralSlot], launch <= 10);
        EXPECT_EQ(global.rollbackAppLaunchCount, launch <= 10 ? launch : 0);
    }
}

// Agreed terms of version 1, then the site raises them to 2: the next entry asks again.
TEST_F(StartUp, TermsRaisedOnTheServerAskForTheAgreementAgain) {
    WriteHousehold({.termsVersion = PackTermsVersion});
    ASSERT_EQ(Play(app_scripts::EnterHome + "shot agreed-home.png\n"), 0);
    std::unique_ptr<server::BackendServer> site =
        StartLocalSite(dataDir / "site.db", R"({"kiyaku":")" + std::to_string(PackTermsVersion + 1) +
                                                R"(","ios_minimum":"1.0.0","android_minimum":"1.0.0"})");
    ASSERT_NE(site, nullptr);
    app::AppOptions options;
    options.backend = site->BaseUrl();
    ASSERT_EQ(Play(std::string(app_scripts::Enter) + R"(
wait-until MessageDialog/Dialog/Ok active 40
wait-state ENTER 5
shot terms-changed.png
)",
                   options),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Flow", "TOUUpdate"));
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state AGREEMENT 10\nshot agreement-again.png\n"), 0);
    EXPECT_EQ(Controller().touManager->GetNextTOUVersion(), PackTermsVersion + 1);
}

// A backend that refuses connections, or takes them and never answers: entering ends in the
// failure dialog once the (shortened) wait runs out, and its OK returns to the title. The
// message says the device is offline only when the device itself has no way to the internet.
TEST_F(StartUp, AnUnreachableBackendEndsTheEntryInTheFailureDialog) {
    SilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    // A port that was free a moment ago refuses connections.
    std::string refusing;
    {
        SilentServer closed;
        refusing = "http://127.0.0.1:" + std::to_string(closed.Port());
    }
    struct Case {
        std::string url;
        bool online;
    };
    for (const Case& c : {Case{refusing, true}, Case{silent.Url(), true}, Case{refusing, false}}) {
        SCOPED_TRACE(c.url + (c.online ? " online" : " offline"));
        platform::device::Reachability::OverrideInternetReachable(c.online);
        app::AppOptions options;
        options.backend = c.url;
        options.termsWaitSeconds = 2;
        ASSERT_EQ(Play(std::string(app_scripts::Enter) + R"(
wait-until MessageDialog/Dialog/Ok active 20
wait-state ENTER 5
shot failure.png
)",
                       options),
                  0);
        const std::string text = DialogText();
        const std::string suffix = c.online ? "" : "2";
        const bool failure = text == Util::GetLocalizeText("Start", "Force_Update_CheckFailed" + suffix) ||
                             text == Util::GetLocalizeText("Flow", "TOUFirstCheckFailed" + suffix);
        EXPECT_TRUE(failure) << text;
        ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state TITLE 10\nexpect Home/Enter active\n"), 0);
    }
}

// The embedded backend's database is broken, three ways; none keeps the household from home. A
// file of random bytes is kept aside as backend.db.damaged and a fresh database made, so the
// backend starts. A folder in the file's place, or a data folder where no database can be made,
// leaves the backend down: the app says so naming the data folder, and the entry chain reads the
// version and terms the pack ships.
TEST_F(StartUp, ABackendThatCannotStartLeavesTheAppOfflineAndSaysWhy) {
    const std::string randomBytes = "\x13\x9a\x01 not a database \xfe\xff\x42 " + std::string(3000, '\x7f');
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& database)> breakIt;
        bool starts;
    };
    const Case cases[] = {
        {"random bytes",
         [&](const std::filesystem::path& database) { std::ofstream(database, std::ios::binary) << randomBytes; },
         true},
        {"a folder in place",
         [](const std::filesystem::path& database) { std::filesystem::create_directories(database / "in-the-way"); },
         false},
        // The owner may not write into the data folder; root writes anywhere, so there the
        // database's name leads into a folder that does not exist, which no one can create.
        {"an unwritable data folder",
         [this](const std::filesystem::path& database) {
             if (::geteuid() == 0) std::filesystem::create_symlink(dataDir / "missing" / "backend.db", database);
             else
                 std::filesystem::permissions(dataDir,
                                              std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dataDir);
        WriteHousehold({.termsVersion = PackTermsVersion});
        const std::filesystem::path database = dataDir / "backend.db";
        c.breakIt(database);
        platform::LogCapture quiet;
        if (c.starts) {
            ASSERT_EQ(Play(app_scripts::EnterHome + "shot home.png\n"), 0);
            ASSERT_NE(host->GetBackend(), nullptr);
            EXPECT_TRUE(host->GetBackend()->IsEmbedded());
            std::ifstream kept(database.string() + ".damaged", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), randomBytes);
            EXPECT_TRUE(std::filesystem::is_regular_file(database));
        } else {
            ASSERT_EQ(Play("wait-until MessageDialog/Dialog/Ok active 5\nwait 1\nshot backend-off.png\n"), 0);
            EXPECT_NE(DialogText().find(dataDir.string()), std::string::npos) << DialogText();
            EXPECT_EQ(host->GetBackend(), nullptr);
            ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\n" + app_scripts::EnterHome + "shot home.png\n"), 0);
        }
        // The pack's terms are the household's: nothing to agree to again, no update to force.
        ASSERT_NE(Controller().touManager, nullptr);
        EXPECT_EQ(Controller().touManager->GetNextTOUVersion(), PackTermsVersion);
        EXPECT_FALSE(Controller().touManager->IsNeedAppUpdate());
        EXPECT_FALSE(Quitting());
        host.reset();
    }
    std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

// Below the storage limit nothing is started, so the backend writes no database either.
TEST_F(StartUp, TheBackendStartsOnlyAfterTheStorageCheck) {
    ASSERT_EQ(Play("set-free-space 99\nwait-state DISKSPACE 5\n"), 0);
    EXPECT_EQ(host->GetBackend(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "backend.db"));
    ASSERT_EQ(Play("set-free-space 100\nwait-state LAUNCH 5\n"), 0);
    EXPECT_NE(host->GetBackend(), nullptr);
}

// A save that does not reach the disk (a full or read-only disk, played here by the file hook)
// is told in the household's language once the screen takes input; the data stays in memory,
// and the next save writes it.
TEST_F(StartUp, AFailedSaveIsToldAndTheNextSaveWritesTheData) {
    WriteHousehold({.termsVersion = PackTermsVersion});
    ASSERT_EQ(Play("wait-state LAUNCH 5\nwait-until Launch/Ok active 5\n"), 0);
    platform::LogCapture quiet;
    platform::AtomicFile::SetStepHook([](platform::AtomicFile::Step, const std::filesystem::path& path) {
        if (!path.filename().string().starts_with("savedata")) return platform::Status::Ok();
        return platform::Status(platform::Error{"No space left on device"});
    });
    Controller().globalData.bgm = 2;
    EXPECT_FALSE(Controller().Save());
    ASSERT_EQ(Continue("wait-until MessageDialog/Dialog/Ok active 5\nwait 1\nshot save-failed.png\n"), 0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("SaveData", "SaveData_Save_Failed"));
    EXPECT_FALSE(Controller().Save());
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait 2\nexpect MessageDialog inactive\n"), 0);
    platform::AtomicFile::SetStepHook({});
    EXPECT_EQ(Controller().globalData.bgm, 2);
    ASSERT_TRUE(Controller().Save());
    core::SaveData onDisk{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(onDisk.Load());
    EXPECT_EQ(onDisk.GetClass(shell::MainController::GlobalDataKey, core::GlobalData{}).bgm, 2);
}
