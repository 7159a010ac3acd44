// The entry chain as a household meets it: agreement, usage consent and the transfer button,
// the whole app headless on a data folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "LocalSite.h"
#include "core/save/SaveData.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/text/UtilText.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "players/Agreement.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;
using Analytics = core::AnalyticsEventManager;

const std::string ToTheAgreement = std::string(app_scripts::Enter) + "wait-state AGREEMENT 40\nwait 1\n";

}  // namespace

class EntryChain : public AppFixture {
protected:
    std::string DialogText() {
        auto* label =
            host->Engine().GetScene().Root().Find("MessageDialog/Dialog/Message")->GetComponent<platform::ui::Label>();
        return label ? label->GetText() : std::string();
    }

    // A household that agreed to the pack's terms and answered the usage question, without a player.
    void WriteHousehold(bool useInformation) {
        AppFixture::WriteHousehold({.slots = {}, .current = -1, .global = [useInformation](core::GlobalData& global) {
                                        global.useInformation = useInformation;
                                    }});
    }
};

// Only one toggle on: OK asks whether to go back; going back stores nothing, and the next entry
// shows the agreement again.
TEST_F(EntryChain, ARefusedAgreementReturnsToTheTitleAndAsksAgainNextTime) {
    ASSERT_EQ(Play(std::string(ToTheAgreement) + R"(
tap Agreement/Body/Toggles/TermsAgree
tap Agreement/Ok
wait-until MessageDialog/Dialog/Ok active 5
wait 0.8
shot refusal.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Flow", "First_Flow_05"));
    ASSERT_EQ(Continue(R"(
tap MessageDialog/Dialog/Ok
wait-state TITLE 10
wait 1
tap Home/Enter
wait-state AGREEMENT 40
)"),
              0);
    EXPECT_FALSE(Controller().globalData.isDoneAgreement);
    core::SaveData stored{std::string(shell::MainController::SaveDataKey)};
    ASSERT_TRUE(stored.Load());
    EXPECT_FALSE(stored.GetClass(shell::MainController::GlobalDataKey, core::GlobalData{}).isDoneAgreement);
}

// Nothing is collected before the household says yes: not at start-up, not after "no"; a stored
// yes turns collection on at the next start, with or without a player.
TEST_F(EntryChain, CollectionFollowsTheStoredConsentFromStartUpOn) {
    ASSERT_EQ(Play(std::string(ToTheAgreement) + R"(
tap Agreement/Body/Toggles/TermsAgree
tap Agreement/Body/Toggles/PrivacyAgree
tap Agreement/Ok
wait-state FIRST_INFORMATION_SETTING 10
wait 1.5
)"),
              0);
    EXPECT_FALSE(Analytics::IsCollectionEnabled());
    EXPECT_TRUE(Controller().globalData.isDoneAgreement);
    ASSERT_EQ(Continue("tap InformationSetting/Disagree\nwait-until MessageDialog/Dialog/Ok active 5\n"), 0);
    EXPECT_TRUE(Controller().globalData.isDoneInformationSetting);
    EXPECT_FALSE(Controller().globalData.useInformation);
    EXPECT_FALSE(Analytics::IsCollectionEnabled());

    std::filesystem::remove_all(dataDir / "files");
    WriteHousehold(true);
    ASSERT_EQ(Play("wait-state LAUNCH 5\n"), 0);
    EXPECT_FALSE(Controller().HasCurrentPlayer());
    EXPECT_TRUE(Analytics::IsCollectionEnabled());
    std::filesystem::remove_all(dataDir / "files");
    WriteHousehold(false);
    ASSERT_EQ(Play("wait-state LAUNCH 5\n"), 0);
    EXPECT_FALSE(Analytics::IsCollectionEnabled());
}

// The transfer button of a fresh device goes straight to the transfer screen; Back leaves it
// for the title's buttons.
TEST_F(EntryChain, TheTransferButtonNeedsNoFirstAgreement) {
    ASSERT_EQ(Play(std::string(app_scripts::ToTheTransferScreen) + R"(
shot transfer-menu.png
expect Migration/Menu/IdTray inactive
key escape
wait-state TITLE 10
wait 1
expect Migration inactive
)"),
              0);
    EXPECT_EQ(Controller().enterStatus, State::ENTER_MIGRATION);
    EXPECT_FALSE(Controller().globalData.isDoneAgreement);
}

// An app older than the site's minimum: entering says so, its OK opens the store page in the
// browser and returns to the title with a fresh download; a garbled minimum is a failed check.
TEST_F(EntryChain, AnOutdatedAppIsSentToTheStore) {
    WriteHousehold(false);
    const std::filesystem::path opened = dataDir / "opened.txt";
    platform::device::UrlOpener::SetCommand({"sh", "-c", "printf %s \"$0\" > " + opened.string()});
    struct Case {
        const char* minimum;
        const char* label;
    };
    for (const Case& c : {Case{"99.0", "Force_Update"}, Case{"1.x", "Force_Update_CheckFailed"}}) {
        SCOPED_TRACE(c.minimum);
        auto site = StartLocalSite(dataDir / (std::string("site-") + c.label + ".db"),
                                   std::string(R"({"kiyaku":"1","ios_minimum":"1.0.0","android_minimum":")") +
                                       c.minimum + "\"}");
        ASSERT_NE(site, nullptr);
        app::AppOptions options;
        options.backend = site->BaseUrl();
        options.termsWaitSeconds = 2;
        ASSERT_EQ(Play(R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
wait 1
tap Home/Enter
wait-until MessageDialog/Dialog/Ok active 40
wait 0.8
)",
                       options),
                  0);
        EXPECT_EQ(DialogText(), Util::GetLocalizeText("Start", c.label));
        ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait-state TITLE 10\nwait 1\n"), 0);
    }
    platform::device::UrlOpener::SetCommand({"xdg-open"});
    // The browser is started in the background: give it a moment to write.
    std::string url;
    for (int i = 0; i < 100 && url.empty(); ++i) {
        std::ifstream file(opened);
        std::stringstream text;
        text << file.rdbuf();
        url = text.str();
        if (url.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(url, Util::GetLocalizeText("Title", "AppStoreURL"));
}

// Opened from the others menu, the consent shows the stored answer; Back keeps it and returns to
// the menu.
TEST_F(EntryChain, FromTheOthersMenuTheConsentKeepsItsAnswerOnBack) {
    WriteHousehold(true);
    ASSERT_EQ(Play(R"(
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
)"),
              0);
    shell::MainController& app = Controller();
    app.status = State::OTHERS;
    app.ShowInformationSetting();
    RunFor(2.0f);
    EXPECT_EQ(app.status, State::INFORMATION_SETTING);
    EXPECT_TRUE(app.Enabled());
    ASSERT_EQ(
        Continue(
            "shot consent-from-menu.png\nkey escape\nwait-state OTHERS 5\nwait 1\nexpect InformationSetting inactive\n"),
        0);
    EXPECT_TRUE(app.globalData.useInformation);
    EXPECT_TRUE(Analytics::IsCollectionEnabled());
    EXPECT_TRUE(app.Enabled());
}

// Arriving home on the birthday of a player who has just completed the first collection: the
// birthday and its present first, the new-collection message only once the present's award has
// closed, so no message ever opens over another.
TEST_F(EntryChain, ArrivalMessagesComeOneAfterTheOther) {
    AppFixture::WriteHousehold({.player = [](core::PlayerData& player) {
        player.critterId = 4;
        player.birthHide = false;
        player.birthYear = 2018;
        player.birthMonth = 5;
        player.birthDay = 10;
        player.critterNumList.assign(156, 1);
        player.critterNumList[0] = 0;
    }});
    ASSERT_EQ(Play(R"(
set-clock 2026-05-10T10:00Z
wait-state LAUNCH 5
tap Launch/Ok
wait-state TITLE 10
wait 1
tap Home/Enter
wait-state HOME 40
wait-until MessageDialog/Dialog/Ok active 10
wait 0.8
shot arrival-1.png
)"),
              0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Flow", "Birthday"));
    EXPECT_EQ(Controller().status, State::HOME);
    ASSERT_EQ(Continue(
                  "tap MessageDialog/Dialog/Ok\nwait-state COSTUME_ACQUIRED_SPECIAL 10\nwait 1.5\nshot arrival-2.png\n"
                  "expect MessageDialog inactive\n"),
              0);
    EXPECT_EQ(Controller().messageDialog->ReplacedCount(), 0);
    ASSERT_EQ(
        Continue(
            "tap CostumeAcquired/Dialog/Ok\nwait-state HOME 10\nwait-until MessageDialog/Dialog/Ok active 10\nwait 0.8\n"
            "shot arrival-3.png\n"),
        0);
    EXPECT_EQ(DialogText(), Util::GetLocalizeText("Flow", "NewCritter"));
    ASSERT_EQ(Continue("tap MessageDialog/Dialog/Ok\nwait 1.5\nexpect MessageDialog inactive\n"), 0);
    EXPECT_EQ(Controller().status, State::HOME);
    EXPECT_TRUE(Controller().Enabled());
    EXPECT_TRUE(Controller().currentPlayerData.isDoneCritterNewGenerationSnagMessage);
}

// A document opened from the agreement comes back to the agreement as it was left.
TEST_F(EntryChain, ADocumentOpenedFromTheAgreementReturnsToIt) {
    ASSERT_EQ(Play(std::string(ToTheAgreement) + R"(
tap Agreement/Body/Toggles/TermsAgree
tap Agreement/Body/DocsTray/Content/Privacy
wait-state DOCUMENT 10
wait 1.5
shot document.png
key escape
wait-state AGREEMENT 10
wait 1.5
shot back-at-the-agreement.png
expect Agreement active
)"),
              0);
    EXPECT_TRUE(Controller().agreement->TermsAgreeToggle().IsOn());
    EXPECT_FALSE(Controller().agreement->PrivacyAgreeToggle().IsOn());
    EXPECT_EQ(Controller().prevStatus, State::AGREEMENT);
    ASSERT_EQ(
        Continue(
            "tap Agreement/Body/Toggles/PrivacyAgree\ntap Agreement/Ok\nwait-state FIRST_INFORMATION_SETTING 10\n"),
        0);
    EXPECT_TRUE(Controller().globalData.isDoneAgreement);
}
