/*
 * Tests the screen that moves save data between devices, with codes made on one device and typed
 * on the other. The fake host keeps the callbacks that the screen hands over with a request, and a
 * test calls one of them to play the answer. Tests open the menu, tap buttons or call the screen's
 * methods, run simulated time, and then check the dialog's text, the host's call log and the
 * counters in the shared GlobalData. A stored callback may be called only after the screen has
 * made the matching request, since an empty std::function throws.
 */
#include "players/Migration.h"

#include "EntryFixture.h"
#include "core/data/Util.h"
#include "core/ui/UITray.h"
#include "platform/device/Clipboard.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "players/MigrationInput.h"
#include "players/MigrationOutput.h"

namespace players {
namespace {

using platform::DateKind;
using platform::DateTime;

// The app's side: records in memory, the real dialog, a loading overlay that shows and hides at
// once, and a transfer client whose answers the test gives.
struct FakeMigrationHost : MigrationHost {
    // The screen gets this by reference through Global(), so a test can seed the last code or the
    // attempt count here and read back what the screen wrote.
    core::GlobalData global;
    bool hasPlayer = true;
    // Has to be bound before the screen is used, because SetEnabled calls it without testing for
    // empty.
    std::function<void(bool)> setEnabled;
    core::MessageDialog* dialog = nullptr;
    // Operations in the order they were asked for. Saves, imports, input locks and dialog messages
    // are not logged here, so calls.back() skips over them.
    std::vector<std::string> calls;
    std::vector<std::string> imported;
    // Left at its default it lets an import succeed, which the successful import test relies on.
    platform::Status importResult;
    int saves = 0;
    // The pending answers of the transfer client.
    std::function<void(std::string, std::string)> generated;
    // A new request replaces the callbacks of the one before, so a test answers the latest
    // request.
    std::function<void()> generateError, movedAway;
    std::function<void(nlohmann::json)> downloaded;
    std::function<void()> connectionError, processError;
    std::function<void()> confirmed, confirmError;
    std::vector<std::string> sentCodes;

    core::GlobalData& Global() override { return global; }
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    void ShowMessageDialog(core::MessageDialog::Message message) override {
        dialog->ShowMessageDialog(std::move(message));
    }
    // The action runs before this returns, so its effects can be checked without running simulated
    // time for an overlay.
    void ShowLoading(const std::string& text, std::function<void()> action) override {
        calls.push_back("ShowLoading " + text);
        action();
    }
    void HideLoading(std::function<void()> action) override {
        // Logged before the action runs, so whatever the action asks for comes later in the log
        // and calls.back() names that later step.
        calls.push_back("HideLoading");
        action();
    }
    void HideMigration() override { calls.push_back("HideMigration"); }
    void ShowTitle() override { calls.push_back("ShowTitle"); }
    void MoveToSupport() override { calls.push_back("MoveToSupport"); }
    bool HasAnyPlayer() override { return hasPlayer; }
    void Save() override { ++saves; }
    platform::Status MigrateSaveData(std::string_view data) override {
        // Recorded before the result is returned, so a refused import also leaves an entry. The
        // failure test uses this to tell a refused save from an answer that was dropped earlier.
        imported.emplace_back(data);
        return importResult;
    }
    void MigrationToTitle() override { calls.push_back("MigrationToTitle"); }
    void GenerateMigrationId(std::function<void(std::string, std::string)> onComplete, std::function<void()> onError,
                             std::function<void()> onMigrationCompleted) override {
        calls.push_back("GenerateMigrationId");
        generated = std::move(onComplete), generateError = std::move(onError),
        movedAway = std::move(onMigrationCompleted);
    }
    void Migration(std::string id, std::string password, std::function<void(nlohmann::json)> onComplete,
                   std::function<void()> onConnectionError, std::function<void()> onProcessError) override {
        calls.push_back("Migration");
        // The codes go in their own list and the log gets the bare name, so Count("Migration")
        // finds each request whatever was typed.
        sentCodes.push_back(id + "/" + password);
        downloaded = std::move(onComplete), connectionError = std::move(onConnectionError),
        processError = std::move(onProcessError);
    }
    void CompleteMigration(std::string id, std::string password, std::string uploaderUid,
                           std::function<void()> onComplete, std::function<void()> onError) override {
        // The arguments are part of the entry, so one comparison checks both codes and the
        // sender's uid from the downloaded answer.
        calls.push_back("CompleteMigration " + id + "/" + password + "/" + uploaderUid);
        confirmed = std::move(onComplete), confirmError = std::move(onError);
    }
    // Compares whole entries: "Migration" does not match "MigrationToTitle" or a
    // "CompleteMigration" entry with its arguments.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class MigrationTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // Sends the screen's input lock to the fixture, so Enabled() tells what the screen last
        // asked for.
        host.setEnabled = [this](bool on) { SetEnabled(on); };
        screen = &Migration::Create(engine.GetScene().Root());
        AddDialog();
        host.dialog = dialog;
        screen->Init(host);
        screen->ResetLocalize();
    }
    // Shows the menu and waits for its completion callback. A failed ASSERT leaves this helper but
    // not the test that called it.
    void Open() {
        bool shown = false;
        // Input starts locked and is unlocked in the callback, as the caller of Show would do it.
        SetEnabled(false);
        screen->Show([&] { shown = true, SetEnabled(true); });
        Run(2.0f);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(Enabled());
    }
    // Time runs before the tap so the dialog can open and take input, and after it so the answer
    // has taken effect when the caller checks.
    void DialogOk() {
        Run(0.6f);
        ASSERT_TRUE(dialog->IsOpen());
        Tap(*dialog->okButton());
        Run(0.6f);
    }
    void DialogCancel() {
        Run(0.6f);
        ASSERT_TRUE(dialog->IsOpen());
        Tap(*dialog->cancelButton());
        Run(0.6f);
    }
    // Opens the input panel and types the codes as a user would.
    void TypeCodes(const std::string& id, const std::string& password) {
        // Needs the menu to be showing. It ends in the input panel with both fields filled and OK
        // not yet pressed.
        Tap(screen->InputButton());
        Run(1.5f);
        ASSERT_EQ(screen->status, Migration::State::INPUT);
        // The tap gives the field the focus that decides where TextInput goes, so each field is
        // tapped before its text is sent.
        Tap(screen->Input().IdField().GetNode());
        events->TextInput(id);
        Run(0.1f);
        Tap(screen->Input().PwdField().GetNode());
        events->TextInput(password);
        Run(0.1f);
    }
    bool OkActive() { return screen->Input().OkButton().GetComponent<platform::ui::CanvasGroup>()->interactable; }
    void Counted(int count) {
        // Date and count are set together because the limit belongs to a day: a count next to an
        // old date would be started afresh instead of being held against the next attempt.
        host.global.migrationDate = Util::DateTimeToBinary(clock.UtcNow());
        host.global.migrationCount = count;
    }

    FakeMigrationHost host;
    Migration* screen = nullptr;
};

TEST_F(MigrationTest, TheMenuShowsTheLastCodeOnlyWhenThereIsOne) {
    Open();
    EXPECT_FALSE(screen->IdTray().GetNode().ActiveSelf());
    Shot("migration_menu.png");
    screen->Hide({}, true);
    // Changed while the menu is hidden, so the second Open has to pick it up.
    host.global.migrationId = "1234-5678-9012-3456";
    Open();
    EXPECT_TRUE(screen->IdTray().GetNode().ActiveSelf());
    EXPECT_EQ(screen->IdLabel().GetText(), "Last code: 1234-5678-9012-3456");
    Shot("migration_menu_code_en.png");
    Tap(screen->BackButton());
    // The whole log is compared, which also shows that opening and hiding the menu asked nothing
    // of the host.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"HideMigration"}));
}

TEST_F(MigrationTest, MakingACodeShowsItSavesItAndCopiesIt) {
    Open();
    Tap(screen->OutputButton());
    Run(0.3f);
    EXPECT_EQ(DialogText(), "Make a code to move your data to another device?");
    DialogOk();
    EXPECT_EQ(host.Count("GenerateMigrationId"), 1);
    // The attempt is counted when the request goes out: no answer has been given yet.
    EXPECT_EQ(host.global.migrationCount, 1);
    host.generated("1234-5678-9012-3456", "654321");
    Run(1.5f);
    EXPECT_EQ(screen->status, Migration::State::OUTPUT);
    EXPECT_EQ(host.global.migrationId, "1234-5678-9012-3456");
    // The count changes before the answer and the code arrives with it, so a save is expected for
    // each.
    EXPECT_GE(host.saves, 2);
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(screen->Output().IdCodeLabel().GetText(), "1234-5678-9012-3456");
    Shot("migration_output.png");

    Tap(screen->Output().CopyButton());
    // The copied code keeps its dashes, unlike the code sent when importing, which is digits
    // alone.
    EXPECT_EQ(platform::device::Clipboard::Text(), "Code\n1234-5678-9012-3456\n\nPassword\n654321");
    EXPECT_EQ(DialogText(), "Copied!");
    DialogOk();
    // Back from the code panel: the menu with the new code.
    screen->Escape();
    Run(1.0f);
    EXPECT_EQ(screen->status, Migration::State::MAIN);
    EXPECT_TRUE(screen->IdTray().GetNode().ActiveSelf());
    EXPECT_TRUE(Enabled());
}

TEST_F(MigrationTest, NothingToSendOrAlreadyMovedEndsInNodata) {
    host.hasPlayer = false;
    Open();
    Tap(screen->OutputButton());
    Run(0.3f);
    EXPECT_EQ(DialogText(), "There is no data to move.");
    DialogOk();
    EXPECT_EQ(host.Count("GenerateMigrationId"), 0);
    EXPECT_TRUE(Enabled());

    host.hasPlayer = true;
    // Called directly, this skips the confirmation question that the button asks first.
    screen->ShowOutputMigration();
    host.movedAway();
    EXPECT_EQ(DialogText(), "There is no data to move.");
    // A failed request offers a retry and the title.
    DialogOk();
    screen->ShowOutputMigration();
    host.generateError();
    EXPECT_EQ(DialogText(), "The code could not be made. Try again?");
    DialogOk();
    // Three requests: the one answered with movedAway, the one that failed, and the retry started
    // by OK.
    EXPECT_EQ(host.Count("GenerateMigrationId"), 3);
    host.generateError();
    DialogCancel();
    EXPECT_EQ(host.calls.back(), "ShowTitle");
}

TEST_F(MigrationTest, TheTenthAttemptInADayIsAllowedTheEleventhUntilADayAfterTheFirst) {
    Open();
    // Nine attempts are used, so the next brings the count to 10 and still goes out.
    Counted(9);
    screen->ShowOutputMigration();
    EXPECT_EQ(host.Count("GenerateMigrationId"), 1);
    EXPECT_EQ(host.global.migrationCount, 10);
    host.generateError();
    DialogCancel();
    screen->Show({});
    Run(1.0f);

    clock.SetUtcNow(clock.UtcNow().AddSeconds(23.9 * 3600));
    screen->ShowOutputMigration();
    // At 23.9 hours the ten attempts still count: the number of requests stays at 1 and the dialog
    // points to support.
    EXPECT_EQ(host.Count("GenerateMigrationId"), 1);
    EXPECT_EQ(DialogText(), "Too many tries today. Please try again tomorrow or contact support.");
    DialogOk();
    EXPECT_EQ(host.calls.back(), "MoveToSupport");

    // 23.9 + 0.2 = 24.1 hours after the date that Counted stored, so the request goes out and the
    // count restarts at 1 instead of becoming 11.
    clock.SetUtcNow(clock.UtcNow().AddSeconds(0.2 * 3600));
    screen->ShowOutputMigration();
    EXPECT_EQ(host.Count("GenerateMigrationId"), 2);
    EXPECT_EQ(host.global.migrationCount, 1);
}

TEST_F(MigrationTest, TheIdentifierIsDashedAsTypedAndOkOpensWithBothCodes) {
    Open();
    Tap(screen->InputButton());
    Run(1.5f);
    Shot("migration_input_empty_en.png");
    Tap(screen->Input().IdField().GetNode());
    // The letters are dropped, and four digits alone get no dash yet.
    events->TextInput("12ab34");
    Run(0.1f);
    EXPECT_EQ(screen->Input().IdField().Text(), "1234");
    // Sixteen more digits after the first four make 20. The field stops at 16, so the final 7890
    // is dropped.
    events->TextInput("5678901234567890");
    Run(0.1f);
    EXPECT_EQ(screen->Input().IdField().Text(), "1234-5678-9012-3456");
    EXPECT_EQ(screen->Input().GetCode(), "1234567890123456");
    EXPECT_TRUE(screen->Input().idValid);
    EXPECT_FALSE(OkActive());
    Tap(screen->Input().PwdField().GetNode());
    events->TextInput("12345");
    Run(0.1f);
    EXPECT_FALSE(OkActive());
    events->TextInput("6");
    Run(0.1f);
    EXPECT_TRUE(OkActive());
    Shot("migration_input.png");
    // Cancel empties the fields for the next time.
    Tap(screen->Input().CancelButton());
    Run(1.0f);
    EXPECT_EQ(screen->status, Migration::State::MAIN);
    Tap(screen->InputButton());
    Run(1.5f);
    EXPECT_EQ(screen->Input().IdField().Text(), "");
    EXPECT_FALSE(OkActive());
}

TEST_F(MigrationTest, AnImportedCodeIsConfirmedAndTheAppRestartsAtTheTitle) {
    Open();
    TypeCodes("1234567890123456", "654321");
    Tap(screen->Input().OkButton());
    EXPECT_EQ(host.sentCodes, (std::vector<std::string>{"1234567890123456/654321"}));
    host.downloaded({{"data", "ENCRYPTED"}, {"uid", "sender"}});
    EXPECT_EQ(host.imported, (std::vector<std::string>{"ENCRYPTED"}));
    EXPECT_EQ(host.global.migrationCount, 1);
    EXPECT_EQ(host.calls.back(), "CompleteMigration 1234567890123456/654321/sender");
    host.confirmed();
    EXPECT_EQ(DialogText(), "Your data has arrived! The app will restart at the title.");
    DialogOk();
    Run(0.5f);
    EXPECT_EQ(host.calls.back(), "MigrationToTitle");
    EXPECT_FALSE(screen->GetNode().ActiveSelf());
}

TEST_F(MigrationTest, AFailedImportIsNeverConfirmed) {
    // The first answer is well formed and fails in the import. The others lack the uid or hold a
    // value of the wrong type, and must be turned down before the import, without an exception
    // leaving the callback.
    struct Case {
        nlohmann::json response;
        bool reachesImport;
    } cases[] = {
        {{{"data", "DAMAGED"}, {"uid", "sender"}}, true},
        {{{"data", "ENCRYPTED"}}, false},
        {{{"uid", "sender"}, {"data", 7}}, false},
        {{{"data", nlohmann::json::array({"ENCRYPTED"})}, {"uid", 42}}, false},
    };
    host.importResult = platform::Error{"not a save file"};
    Open();
    TypeCodes("1234567890123456", "654321");
    for (const Case& c : cases) {
        host.imported.clear();
        // The count carries over from case to case, so each case is measured against its own
        // start.
        const int32_t counted = host.global.migrationCount;
        screen->CheckInputCode();
        host.downloaded(c.response);
        EXPECT_EQ(host.imported.size(), c.reachesImport ? 1u : 0u) << c.response.dump();
        // Only an answer that brought a save file down counts against the day's limit.
        EXPECT_EQ(host.global.migrationCount, counted + (c.reachesImport ? 1 : 0)) << c.response.dump();
        EXPECT_EQ(DialogText(), "Could not connect. Try again?") << c.response.dump();
        DialogCancel();
        Run(0.5f);
        EXPECT_EQ(host.calls.back(), "ShowTitle");
    }
    // Searching from position 0 tests for the prefix, which is needed because these entries go on
    // with their arguments.
    for (const std::string& call : host.calls) EXPECT_EQ(call.rfind("CompleteMigration", 0), std::string::npos) << call;
}

TEST_F(MigrationTest, AWrongCodeCountsAConnectionErrorDoesNotAndRetries) {
    Open();
    TypeCodes("1234567890123456", "000000");
    Tap(screen->Input().OkButton());
    host.processError();
    EXPECT_EQ(host.global.migrationCount, 1);
    EXPECT_EQ(DialogText(), "The code or password is not right.");
    Run(0.6f);
    Shot("migration_wrong_code_en.png");
    Run(0.6f);
    Tap(*dialog->backButton());
    Run(0.6f);
    EXPECT_EQ(screen->status, Migration::State::INPUT);
    EXPECT_EQ(screen->Input().IdField().Text(), "1234-5678-9012-3456");

    Tap(screen->Input().OkButton());
    host.connectionError();
    EXPECT_EQ(host.global.migrationCount, 1);
    EXPECT_EQ(DialogText(), "Could not connect. Try again?");
    DialogOk();
    // Two presses of OK and the retry from the dialog. The retry sends the typed codes again
    // without going back to the panel.
    EXPECT_EQ(host.Count("Migration"), 3);
    EXPECT_TRUE(host.confirmError == nullptr);
}

TEST_F(MigrationTest, BackGoesUpOnePanel) {
    Open();
    Tap(screen->InputButton());
    Run(1.5f);
    screen->Escape();
    Run(1.0f);
    EXPECT_EQ(screen->status, Migration::State::MAIN);
    // Going from the input panel to the menu stays inside the screen. The host hears of it when
    // the menu itself is left.
    EXPECT_TRUE(host.calls.empty());
    screen->Escape();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"HideMigration"}));
}

TEST_F(MigrationTest, OtherLanguagesFitTheirControls) {
    host.global.migrationId = "1234-5678-9012-3456";
    for (const auto& [id, code] : {std::pair{8, "ja"}, std::pair{11, "th"}, std::pair{12, "hi"}}) {
        UseLanguage(id);
        screen->ResetLocalize();
        // After the first pass the menu is still up from the language before, so it is hidden to
        // let Open start afresh.
        screen->Hide({}, true);
        Open();
        Shot(std::string("migration_menu_") + code + ".png");
        screen->ShowOutputMigration();
        host.generated("1234-5678-9012-3456", "654321");
        Run(1.5f);
        Shot(std::string("migration_output_") + code + ".png");
        screen->Escape();
        Run(1.0f);
        TypeCodes("1234567890123456", "654321");
        Shot(std::string("migration_input_") + code + ".png");
        screen->Escape();
        Run(1.0f);
    }
}

}  // namespace
}  // namespace players
