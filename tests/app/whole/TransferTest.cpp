// Moving a household's data from one device to another: two data folders of the whole app
// against one backend, driven through the transfer screens as a parent would.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LocalSite.h"
#include "core/data/Util.h"
#include "core/save/SaveData.h"
#include "core/text/UtilText.h"
#include "platform/base/DateTime.h"
#include "platform/ui/Label.h"
#include "players/Migration.h"
#include "players/MigrationOutput.h"
#include "players/TOUManager.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

// From the transfer menu to the sender's code, past the notice before it.
constexpr const char* ToTheSenderCode = R"(
tap Migration/Menu/MenuTray/Content/Output
wait-until MessageDialog/Dialog/Ok active 5
wait 0.8
tap MessageDialog/Dialog/Ok
wait-until Migration/MigrationOutput/Ok active 20
)";

// From the transfer menu to the receiver's code entry, with `digits` and `password` typed in.
std::string TypeCode(const std::string& digits, const std::string& password) {
    return "tap Migration/Menu/MenuTray/Content/Input\nwait-until Migration/MigrationInput/Cancel active 5\nwait 1.5\n"
           "tap Migration/MigrationInput/Tray/Content/IdField\ntype " +
           digits + "\ntap Migration/MigrationInput/Tray/Content/PwdField\ntype " + password + "\n";
}

}  // namespace

class Transfer : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        sender = dataDir / "sender";
        receiver = dataDir / "receiver";
        backend = StartLocalSite(dataDir / "backend.db");
        ASSERT_NE(backend, nullptr);
    }

    int PlayOn(const std::filesystem::path& device, const std::string& script) {
        dataDir = device;
        std::filesystem::create_directories(device);
        app::AppOptions options;
        options.backend = backend->BaseUrl();
        return Play(script, options);
    }

    std::string DialogText() {
        auto* label =
            host->Engine().GetScene().Root().Find("MessageDialog/Dialog/Message")->GetComponent<platform::ui::Label>();
        return label ? label->GetText() : std::string();
    }

    // A household that agreed and answered everything, with one player in slot 0.
    void WriteHousehold(const std::filesystem::path& device) {
        platform::device::Paths::SetDataRoot(device);
        AppFixture::WriteHousehold({.player = [](core::PlayerData& player) {
            player.critterId = 4;
            player.birthHide = false;
        }});
    }

    std::filesystem::path sender, receiver;
    std::unique_ptr<server::BackendServer> backend;
};

TEST_F(Transfer, TheCodeMovesTheDataAndTheSenderStartsOverOnItsNextEntry) {
    WriteHousehold(sender);
    ASSERT_EQ(PlayOn(sender, std::string(app_scripts::ToTheTransferScreen) + ToTheSenderCode + R"(
wait 1
shot sender-code.png
)"),
              0);
    const players::MigrationOutput& output = Controller().migration->Output();
    const std::string id = output.Identifier();
    const std::string password = output.Password();
    ASSERT_EQ(id.size(), 19u);
    EXPECT_EQ(Controller().globalData.migrationId, id);
    EXPECT_EQ(Controller().globalData.migrationCount, 1);

    std::string digits = id;
    std::erase(digits, '-');
    ASSERT_EQ(PlayOn(receiver, std::string(app_scripts::ToTheTransferScreen) + TypeCode(digits, password) + R"(
wait 0.3
shot receiver-codes.png
tap Migration/MigrationInput/Ok
wait-until MessageDialog/Dialog/Ok active 30
wait 0.8
shot receiver-arrived.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Transition", "Transition_Input_07"));
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state TITLE 20\nwait 1.5\nshot receiver-title.png\n"), 0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, 0);
    ASSERT_TRUE(Controller().HasCurrentPlayer());
    EXPECT_EQ(Controller().currentPlayerData.critterId, 4);
    // The household brought its agreement to the terms the site serves: entering goes home
    // without asking again.
    ASSERT_EQ(Continue("tap Home/Enter\nwait-state HOME 40\nexpect MessageDialog inactive\n"), 0);
    EXPECT_FALSE(Controller().touManager->IsNeedTOUUpdate());

    // The sender's next entry: the notice, and its OK wipes the data and starts over.
    ASSERT_EQ(PlayOn(sender, R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
wait 2
tap Home/Enter
wait-until MessageDialog/Dialog/Ok active 40
wait 0.8
shot sender-moved.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Flow", "TransferMessage"));
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state AGREEMENT 20\n"), 0);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, -1);
    EXPECT_FALSE(Controller().globalData.isDoneAgreement);
    EXPECT_LT(Controller().GetPlayerData(0).index, 0);
}

// A wrong password is refused and counted; the code stays usable for the right one.
TEST_F(Transfer, AWrongPasswordIsRefusedAndCounted) {
    WriteHousehold(sender);
    ASSERT_EQ(PlayOn(sender, std::string(app_scripts::ToTheTransferScreen) + ToTheSenderCode), 0);
    std::string digits = Controller().migration->Output().Identifier();
    std::erase(digits, '-');
    const std::string wrong = Controller().migration->Output().Password() == "000000" ? "111111" : "000000";
    ASSERT_EQ(PlayOn(receiver, std::string(app_scripts::ToTheTransferScreen) + TypeCode(digits, wrong) + R"(
tap Migration/MigrationInput/Ok
wait-until MessageDialog/Dialog/Back active 30
wait 0.8
shot receiver-wrong.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Transition", "Transition_Input_12"));
    EXPECT_EQ(Controller().globalData.migrationCount, 1);
    EXPECT_EQ(Controller().globalData.currentPlayerIndex, -1);
    EXPECT_EQ(Controller().migration->status, players::Migration::State::INPUT);

    // The sender's next start, the upload still waiting: its menu shows the code again.
    ASSERT_EQ(PlayOn(sender, std::string(app_scripts::ToTheTransferScreen) + "shot sender-code-after-restart.png\n"),
              0);
    std::string remembered = Controller().globalData.migrationId;
    std::erase(remembered, '-');
    EXPECT_EQ(remembered, digits);
    EXPECT_TRUE(host->Engine().GetScene().Root().Find("Migration/Menu/IdTray")->ActiveInHierarchy());
}

// Ten attempts yesterday and the clock set back a day: the next request is still refused, and
// nothing reaches the backend.
TEST_F(Transfer, SettingTheClockBackKeepsTheDailyLimit) {
    platform::device::Paths::SetDataRoot(sender);
    AppFixture::WriteHousehold({.global = [](core::GlobalData& global) {
        global.migrationDate =
            Util::DateTimeToBinary(platform::DateTime::FromCivil(2026, 5, 2, 9, 0, 0, platform::DateKind::Utc));
        global.migrationCount = 10;
    }});
    ASSERT_EQ(PlayOn(sender, "set-clock 2026-05-01T09:00Z\n" + std::string(app_scripts::ToTheTransferScreen) + R"(
tap Migration/Menu/MenuTray/Content/Output
wait-until MessageDialog/Dialog/Ok active 5
wait 0.8
tap MessageDialog/Dialog/Ok
wait-until MessageDialog/Dialog/Cancel active 10
wait 0.8
shot limit-after-clock-back.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Transition", "UpperLimit"));
    EXPECT_EQ(Controller().globalData.migrationCount, 10);
    EXPECT_TRUE(Controller().globalData.migrationId.empty());
}
