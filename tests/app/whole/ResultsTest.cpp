// A session's result in the whole app: its one record on disk, the award dialogs one by one in
// their order, the advice and the first-time prompts, and the way home.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collection/CostumeAcquired.h"
#include "collection/StampAcquired.h"
#include "collection/TitleAcquired.h"
#include "core/data/PlayerData.h"
#include "core/save/SaveData.h"
#include "core/services/DeveloperSettings.h"
#include "core/text/UtilText.h"
#include "core/ui/MessageDialog.h"
#include "core/ui/UtilScreen.h"
#include "game/Critter.h"
#include "game/GameController.h"
#include "game/ScreenCritterHost.h"
#include "platform/device/Permissions.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiBuilder.h"
#include "shell/Home.h"
#include "shell/ResultSuccess.h"
#include "tests/app/AppFixture.h"
#include "tests/app/whole/SharedScripts.h"

namespace {

using State = shell::MainController::State;

}  // namespace

class Results : public AppFixture {
protected:
    // A household with one player past every first-time step; photos off unless asked for, so
    // the way after the awards leads straight home.
    void WriteHousehold(int playNum, bool photo = false) {
        AppFixture::WriteHousehold({.player = [playNum, photo](core::PlayerData& player) {
            player.birthHide = false;
            player.photo = photo;
            player.playNum = playNum;
        }});
    }
    void ReachHome() { ASSERT_EQ(Play(app_scripts::EnterHome), 0); }
    // The player's record as the file holds it.
    core::PlayerData Stored() {
        core::SaveData store{std::string(shell::MainController::SaveDataKey)};
        EXPECT_TRUE(store.Load());
        core::PlayerData none;
        return store.GetClass(std::string(shell::MainController::PlayerDataKey) + "0", none);
    }
    std::string OpenMessage() {
        shell::MainController& app = Controller();
        return app.messageDialog->IsOpen() ? app.messageDialog->messageLabel()->GetText() : std::string();
    }
    // A whole session from home's start to its result and on home, on the developer switches that
    // let it run without anyone brushing: three seconds of play with the boss at once, and a
    // forced capture ratio of 100, so the ball always catches. A plain recording stands in for
    // the camera (with face tracking off nothing needs a face). After the result every message
    // is answered OK.
    void PlayWholeSession() {
        const std::filesystem::path frames = dataDir / "frames";
        std::filesystem::create_directories(frames);
        platform::render::PixelBuffer frame{288, 352, std::vector<uint8_t>(size_t(288) * 352 * 4, 200)};
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(
                platform::render::PngWriter::Save(frame, frames / ("frame_" + std::to_string(1000 + i) + ".png")).ok());
        ASSERT_EQ(Continue("camera " + frames.string() + "\n"), 0);
        core::DeveloperSettings& developer = core::DeveloperSettings::Instance();
        const core::DeveloperSettings shipped = developer;
        developer.soonToggle = true;
        developer.noFaceTrackingToggle = true;
        developer.forceRatioToggle = true;
        developer.forceRatioField = "100";
        shell::MainController& app = Controller();
        app.GameStart();
        for (int i = 0; i < 200 && Status() != State::RESULT_SUCCESS; ++i) {
            Step(0.2f);
            // Before the session a child answers by Back: it declines the trip to the settings.
            if (app.messageDialog->IsOpen()) app.messageDialog->Escape();
            // The juggling ball waits for a tap; Back throws it as well.
            if (app.gameController->status == game::GameController::State::CRITBALL && app.Enabled())
                host->Events().BackKey();
        }
        developer = shipped;
        ASSERT_EQ(Status(), State::RESULT_SUCCESS) << ::testing::PrintToString(seen);
        RunFor(1.5f, 0.1f);
        EXPECT_EQ(Continue("shot session_result.png\n"), 0);
        EXPECT_EQ(Stored().playNum, 4);
        const int boss = app.gameController->GetTargetCritterData().id;
        EXPECT_GE(Stored().critterNumList.at(static_cast<size_t>(boss)), 1);
        for (int i = 0; i < 40 && Status() != State::HOME; ++i) {
            Step(1.0f);
            if (app.messageDialog->IsOpen()) app.messageDialog->OkAction();
            // Home may have come within the step: Back there would leave for the title.
            else if (app.Enabled() && Status() != State::HOME) host->Events().BackKey();
        }
        RunFor(2.0f, 0.1f);
    }
    // Runs on, noting every screen state passed.
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            RunFor(0.1f, 0.1f);
            const std::string name(shell::MainController::StateName(Status()));
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        }
    }
    std::vector<std::string> seen;

    // The creature of `row` as a session's boss, on a stage of its own over the app.
    game::Critter& Boss(const core::CritterData& row) {
        auto sprites = game::Critter::LoadSprites(row.rosterNumber);
        EXPECT_TRUE(sprites.ok()) << sprites.error();
        platform::scene::Node& stage = platform::ui::UiBuilder(Controller().GetNode()).Child("TestBoss").Node();
        game::Critter& critter = game::Critter::Build(stage, bossHost, Util::canvasSizeDelta);
        critter.Reset(row, sprites.ok() ? *sprites : std::vector<platform::render::SpriteRef>{},
                      game::Critter::AttributeBoss);
        return critter;
    }
    game::ScreenCritterHost bossHost;

    // Lets the chain settle, then answers what is in front the way Back would; the state that
    // was in front.
    State Answer(const char* shot = nullptr) {
        RunFor(2.0f, 0.1f);
        const State shown = Status();
        if (shot != nullptr) {
            EXPECT_EQ(Continue(std::string("shot ") + shot + "\n"), 0);
        }
        host->Events().BackKey();
        RunFor(1.0f, 0.1f);
        return shown;
    }
};

// A session in which the boss never came: one record however often its end is reported, the
// sticker of the first play day, the brushing-time notice, and home.
TEST_F(Results, NoBossRecordsOnceAndGoesHomeThroughItsPrompts) {
    WriteHousehold(0);
    ReachHome();
    shell::MainController& app = Controller();
    app.status = State::GAME;
    app.Recorder().SessionStarted();
    app.ShowResultFailed(nullptr);
    app.ShowResultFailed(nullptr);
    RunFor(1.5f, 0.1f);
    EXPECT_EQ(OpenMessage(), Util::GetLocalizeText("Play", "Hidden_Critter"));
    EXPECT_EQ(Continue("shot no_boss.png\n"), 0);
    EXPECT_EQ(Stored().playNum, 1);
    EXPECT_EQ(Stored().dateList.size(), 1u);

    app.messageDialog->Escape();
    std::vector<State> shown;
    for (int i = 0; i < 8 && Status() != State::HOME; ++i) {
        RunFor(2.0f, 0.1f);
        if (app.messageDialog->IsOpen()) {
            EXPECT_EQ(OpenMessage(), Util::GetLocalizeText("Play", "BrushTimeAttention"));
            app.messageDialog->Escape();
            shown.push_back(State::GAME);
            continue;
        }
        if (Status() == State::HOME) break;
        shown.push_back(Answer(i == 0 ? "first_sticker.png" : nullptr));
    }
    RunFor(3.0f, 0.1f);
    EXPECT_EQ(Status(), State::HOME);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), State::STAMP_ACQUIRED);
    EXPECT_EQ(shown.back(), State::GAME) << "the brushing-time notice comes last";
    EXPECT_EQ(Stored().playNum, 1);
}

// A queue of two medals, three costumes and a sticker shows six dialogs in that order, each
// opened by the OK (here Back) of the one before, then the advice of a second session.
TEST_F(Results, AwardsComeOneByOneTitlesThenCostumesThenStickers) {
    WriteHousehold(1);
    ReachHome();
    shell::MainController& app = Controller();
    const core::Catalogue& tables = app.GetCatalogue();
    app.status = State::GAME;
    app.Recorder().SessionStarted();
    ASSERT_TRUE(app.Recorder().RecordSessionEnd(&app.currentPlayerData, nullptr, false, false).has_value());
    shell::AwardQueue& queue = app.Recorder().Queue();
    queue.Clear();
    queue.acquiredTitleList = {tables.GetTables().titleDataList.at(0), tables.GetTables().titleDataList.at(1)};
    queue.acquiredCostumeList = {*tables.GetCostumeData(1), *tables.GetCostumeData(7), *tables.GetCostumeData(2)};
    queue.acquiredCostumeLabelIdList = {core::CostumeData::LabelIdPlayTwoTimes, core::CostumeData::LabelIdSnagFirst};
    queue.acquiredStampList = {core::StampData{.id = 4, .dateNum = 2, .collectionId = 1}};

    app.CheckAcquired();
    std::vector<State> shown;
    std::vector<std::string> costumeTexts;
    for (int i = 0; i < 6; ++i) {
        RunFor(2.0f, 0.1f);
        if (Status() == State::COSTUME_ACQUIRED) costumeTexts.push_back(app.costumeAcquired->Label().GetText());
        const char* shots[] = {"medal.png", nullptr, "costume.png", nullptr, nullptr, "sticker.png"};
        shown.push_back(Answer(shots[i]));
    }
    EXPECT_EQ(shown, (std::vector<State>{State::TITLE_ACQUIRED, State::TITLE_ACQUIRED, State::COSTUME_ACQUIRED,
                                         State::COSTUME_ACQUIRED, State::COSTUME_ACQUIRED, State::STAMP_ACQUIRED}));
    // The partner's costumes take the award labels in turn; the medal's costume its own name.
    ASSERT_EQ(costumeTexts.size(), 3u);
    EXPECT_EQ(costumeTexts[0], Util::GetLocalizeText("Play", "Get_Costume_02"));
    EXPECT_EQ(costumeTexts[2], Util::GetLocalizeText("Play", "Get_Costume_03"));
    RunFor(2.0f, 0.1f);
    EXPECT_EQ(Status(), State::ADVICE) << "the second session brings the first advice";
    EXPECT_EQ(Continue("shot advice.png\n"), 0);
    EXPECT_EQ(Stored().advicePlayNum, 2);
    host->Events().BackKey();
    for (int i = 0; i < 4 && Status() != State::HOME; ++i) {
        RunFor(2.0f, 0.1f);
        if (app.messageDialog->IsOpen()) app.messageDialog->Escape();
    }
    RunFor(3.0f, 0.1f);
    EXPECT_EQ(Status(), State::HOME);
}

// A catch: the result dialog with the creature, its record (caught, new, the first medal), and
// the medal after the result's OK.
TEST_F(Results, CatchShowsTheCreatureRecordsItAndLeadsToItsMedal) {
    WriteHousehold(3);
    ReachHome();
    shell::MainController& app = Controller();
    const core::CritterData& boss = *app.GetCritterData(7);
    game::Critter& critter = Boss(boss);

    app.status = State::GAME;
    app.Recorder().SessionStarted();
    app.ShowResultSuccess(&critter, nullptr);
    app.ShowResultFailed(&critter);
    EXPECT_EQ(Status(), State::RESULT_SUCCESS);
    const core::PlayerData stored = Stored();
    EXPECT_EQ(stored.playNum, 4);
    EXPECT_EQ(stored.critterNumList.at(7), 1);
    EXPECT_TRUE(stored.titleList.at(1));
    EXPECT_TRUE(app.Marks().IsNewCritterId(0, 7));
    EXPECT_EQ(Answer("catch.png"), State::RESULT_SUCCESS);
    RunFor(2.0f, 0.1f);
    EXPECT_EQ(Status(), State::TITLE_ACQUIRED);
}

// A whole session on the developer switches, with photos off: the result, its record, and home.
TEST_F(Results, AWholeSessionEndsInItsResultAndGoesHome) {
    WriteHousehold(3);
    ReachHome();
    PlayWholeSession();
    EXPECT_EQ(Status(), State::HOME) << ::testing::PrintToString(seen);
    EXPECT_EQ(Stored().playNum, 4);
}

// With photos on and the gallery open, the way home after the awards passes the photo steps.
TEST_F(Results, AWholeSessionWithPhotosPassesThePhotoSteps) {
    WriteHousehold(3, true);
    ReachHome();
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, true);
    PlayWholeSession();
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, false);
    EXPECT_EQ(Status(), State::HOME) << ::testing::PrintToString(seen);
    EXPECT_TRUE(Stored().photo) << "an open gallery leaves photos on";
    const bool photoSteps = std::find(seen.begin(), seen.end(), "PHOTO_SELECTOR") != seen.end();
    EXPECT_EQ(photoSteps, Stored().isDonePhotoSelector) << ::testing::PrintToString(seen);
}

// A failed capture: the creature counts as met, the picture follows the highest medal, the
// creature is named, and the award queue follows the dialog's OK.
TEST_F(Results, FailedCaptureNamesTheCreatureAndMarksItMet) {
    WriteHousehold(3);
    ReachHome();
    shell::MainController& app = Controller();
    app.currentPlayerData.titleList.assign(9, false);
    app.currentPlayerData.titleList[1] = app.currentPlayerData.titleList[3] = true;
    const core::CritterData& boss = *app.GetCritterData(9);
    game::Critter& critter = Boss(boss);

    app.status = State::GAME;
    app.Recorder().SessionStarted();
    app.ShowResultFailed(&critter);
    RunFor(1.5f, 0.1f);
    EXPECT_EQ(Status(), State::GAME);
    EXPECT_EQ(app.messageDialog->currentThumbName(), "ThumbFailed3");
    EXPECT_NE(OpenMessage().find(Util::GetCritterName(boss)), std::string::npos) << OpenMessage();
    EXPECT_EQ(Continue("shot failed.png\n"), 0);
    EXPECT_EQ(Stored().critterNumList.at(9), 0);
    EXPECT_EQ(Stored().playNum, 4);
    EXPECT_FALSE(app.Marks().IsNewCritterId(0, 9));
    app.messageDialog->Escape();
    RunFor(2.5f, 0.1f);
    EXPECT_NE(Status(), State::GAME) << "the award queue or the way home follows";
}

// A costume given outside the queue returns to the screen it opened over and refreshes home's
// badges; a second one over the first returns there too, not to the first dialog.
TEST_F(Results, SpecialCostumesReturnWhereTheyOpened) {
    WriteHousehold(3);
    ReachHome();
    shell::MainController& app = Controller();
    const core::CostumeData& costume = *app.GetCostumeData(23);
    app.Recorder().AddNewCostume(app.currentPlayerData, costume);
    app.ShowCostumeAcquired(costume, true, core::CostumeData::LabelIdDefault);
    RunFor(1.5f, 0.1f);
    EXPECT_EQ(Status(), State::COSTUME_ACQUIRED_SPECIAL);
    app.ShowCostumeAcquired(*app.GetCostumeData(19), true, core::CostumeData::LabelIdDefault);
    RunFor(1.5f, 0.1f);
    EXPECT_EQ(Answer(), State::COSTUME_ACQUIRED_SPECIAL);
    RunFor(1.0f, 0.1f);
    EXPECT_EQ(Status(), State::HOME);
    EXPECT_TRUE(app.Enabled());
    EXPECT_FALSE(app.costumeAcquired->GetNode().ActiveSelf());
    EXPECT_TRUE(app.home->CollectionCostumesNew()->ActiveSelf()) << "the new costume's badge";
}

// With photos on and the gallery refused, photos turn off for the player (saved), the session
// still runs, and the way home skips the photo steps.
TEST_F(Results, AWholeSessionWithTheGalleryRefusedTurnsPhotosOff) {
    WriteHousehold(3, true);
    ReachHome();
    // The device's permissions outlive one run of the app.
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, false);
    platform::device::Permissions::Shared().SetPromptHook(
        [](platform::device::Permission permission, platform::device::Permissions::Answer answer) {
            answer(permission != platform::device::Permission::STORAGE);
        });
    PlayWholeSession();
    platform::device::Permissions::Shared().SetPromptHook({});
    // Back as a fresh device: granting clears the refusals.
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, true);
    platform::device::Permissions::Shared().SetGranted(platform::device::Permission::STORAGE, false);
    EXPECT_EQ(Status(), State::HOME) << ::testing::PrintToString(seen);
    EXPECT_FALSE(Stored().photo);
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), "PHOTO_SELECTOR") == seen.end()) << ::testing::PrintToString(seen);
}
