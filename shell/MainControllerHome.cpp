// The way home: the home screen's arrival checks (brushing tips, birthday, the new collection)
// and the home music.
#include <algorithm>

#include "shell/Home.h"
#include "shell/HomeRules.h"
#include "shell/MainController.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "core/data/Util.h"
#include "collection/CollectionCostumes.h"
#include "game/GameController.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "core/services/AnalyticsEventManager.h"

namespace shell {
namespace {

// Home's questions answered by the controller.
class ControllerHomeHost final : public HomeHost {
public:
    // The adapter keeps a plain reference, so it must not be used after the controller is gone.
    // HomeLink passes the controller itself and keeps the adapter in that controller's homeHost_.
    explicit ControllerHomeHost(MainController& controller) : c_(controller) {}

    core::PlayerData* CurrentPlayer() override { return c_.CurrentPlayerOrNull(); }
    core::PlayerData GetPlayerData(int index) override { return c_.GetPlayerData(index); }
    const core::Catalogue& GetCatalogue() const override { return c_.GetCatalogue(); }
    int GetNewCritterNum() override { return c_.GetNewCritterNum(); }
    int GetNewCostumeNum() override { return c_.GetNewCostumeNum(); }
    double GetIntervalTimeSpan() override { return c_.GetIntervalTimeSpan(); }
    void SetEnabled(bool enabled) override { c_.SetEnabled(enabled); }
    void ShowMessageDialog(core::MessageDialog::Message message) override { c_.ShowMessageDialog(std::move(message)); }
    void FetchIsMigrationCompleted() override { c_.FetchIsMigrationCompleted(); }
    void Enter() override { c_.Enter(); }
    void EnterMigration() override { c_.EnterMigration(); }
    void BackToTitle() override { c_.BackToTitle(true); }
    void GameStart() override { c_.GameStart(); }
    void ShowCollectionCritters() override { c_.ShowCollectionCritters(); }
    void ShowCollectionCostumes() override { c_.ShowCollectionCostumes(); }
    void ShowSettings() override { c_.ShowSettings(); }
    void SetCurrentPlayer(const core::PlayerData& player) override { c_.SetCurrentPlayer(player); }
    void BackToHome() override { c_.BackToHome(); }
    // The recorder writes into currentPlayerData, so with no current player the award is dropped
    // before anything is recorded or shown. The costume is recorded first and shown second, with
    // message id 0 and no follow-up action.
    void AwardCostume(const core::CostumeData& costume) override {
        if (!c_.HasCurrentPlayer()) return;
        c_.Recorder().AddNewCostume(c_.currentPlayerData, costume);
        c_.ShowCostumeAcquired(costume, true, 0);
    }

private:
    MainController& c_;
};

}  // namespace

HomeHost& MainController::HomeLink() {
    // Built on the first call and kept, so later calls hand out the same host and references taken
    // earlier stay valid while homeHost_ holds it.
    if (!homeHost_) homeHost_ = std::make_shared<ControllerHomeHost>(*this);
    return *homeHost_;
}

void MainController::BackToHome() {
    // A session that ends on the costume stage (its camera stopped) takes the stage down first,
    // as its back button does.
    if (collectionCostumes->GetNode().ActiveSelf()) {
        // Returning here skips the rest: neither the home music nor the wipe below is started by
        // this call.
        CloseCollectionCostumes();
        return;
    }
    // With home already up there is nothing to cover, so the music and ShowHome run at once
    // without the wipe.
    if (home->IsHomeActive()) {
        PlayHomeBgm(CurrentPlayerOrNull());
        ShowHome();
        return;
    }
    // The UI is prepared and the music requested before the wipe starts, which gives the loading
    // the length of the wipe. The callback then plays the music and calls ShowHome while the
    // transition is still up, and that makes ShowHome take its second branch.
    home->PrepareUI();
    PrefetchHomeBgm(CurrentPlayerOrNull());
    transition->Show(
        [this] {
            PlayHomeBgm(CurrentPlayerOrNull());
            ShowHome();
        },
        true);
}

void MainController::ShowHome() {
    // Input stays off through the whole arrival. It comes back in the innermost continuation of
    // the two checks, so a check that failed to call its continuation would leave home without
    // input.
    SetEnabled(false);
    status = State::HOME;
    // HideGenderSetting puts the index of a player made in this run into newPlayerIndexList, and
    // such a player skips the tips. With the list holding 2, player 2 is found and goes on to
    // home, while player 0 with the flag unset is not found and gets the tips. The return leaves
    // the arrival checks undone for this call.
    if (HasCurrentPlayer() && !currentPlayerData.isDoneBrushingTips &&
        std::find(newPlayerIndexList.begin(), newPlayerIndexList.end(), currentPlayerData.index) ==
            newPlayerIndexList.end()) {
        ShowBrushingTips();
        return;
    }
    core::AnalyticsEventManager::SetScreenName("Home");
    // Pictures the session or the album let go of are freed with their last holder: the sprite
    // cache keeps nothing alive, so arriving home has nothing to unload.
    auto arrival = [this] {
        if (gameController != nullptr) {
            gameController->GameReset();
            gameController->SetLandscapeActive(false);
        }
        // One arrival dialog at a time: the birthday and its present first, the new-collection
        // message once the present's award has closed.
        CheckBirthDay([this] { CheckIsDoneCritterNewGenerationSnagMessage([this] { SetEnabled(true); }); });
    };
    // Without a wipe on screen, home shows itself and then runs the arrival. With one, the
    // background is set first under its cover, and the UI, with the arrival after it, waits until
    // the wipe has gone.
    if (!transition->GetNode().ActiveSelf()) {
        home->Show(arrival, false);
        return;
    }
    home->ShowBackground({}, true);
    transition->Hide([this, arrival] { home->ShowUI(arrival); }, true);
}

// Calls the continuation once the birthday is dealt with: at once when there is nothing to do,
// otherwise after the greeting, the present or both. It is called without a check, so it must not
// be empty.
void MainController::CheckBirthDay(std::function<void()> then) {
    if (!HasCurrentPlayer()) {
        then();
        return;
    }
    const platform::DateTime utcNow = platform::Clock::Current().UtcNow();
    const HomeRules::Birthday birthday = HomeRules::CheckBirthDay(currentPlayerData, Util::UTCToLocal(utcNow), utcNow);
    // The present may run long after this method returns, from the greeting's OK, so it holds its
    // own copy of the continuation and looks up the costume and the player again. A missing
    // costume row or one already owned goes straight on, which prevents a second award.
    auto gift = [this, then] {
        const core::CostumeData* costume = GetCostumeData(HomeRules::BirthDayCostumeId);
        if (costume == nullptr || !HasCurrentPlayer() || HomeRules::OwnsBirthdayCostume(currentPlayerData)) {
            then();
            return;
        }
        Recorder().AddNewCostume(currentPlayerData, *costume);
        ShowCostumeAcquired(*costume, true, 0, then);
    };
    switch (birthday) {
        case HomeRules::Birthday::None: then(); return;
        case HomeRules::Birthday::GiftOnly: gift(); return;
        case HomeRules::Birthday::Greet: break;
    }
    // The greeting is marked and saved before the message opens, so closing the app on the message
    // does not bring the greeting back. The present is recorded later, when OK runs the gift step.
    HomeRules::MarkBirthdayGreeted(currentPlayerData, utcNow);
    SetPlayerData(currentPlayerData);
    (void)Save();
    core::SoundManager::Play("Se_Sys_Applause03");
    Applause(true);
    ShowMessage("Flow", "Birthday", core::MessageDialog::ButtonModeOk, gift);
}

// Unlike CheckBirthDay, this accepts an empty continuation.
void MainController::CheckIsDoneCritterNewGenerationSnagMessage(std::function<void()> then) {
    if (!HasCurrentPlayer() || !HomeRules::IsNewCollectionMessageDue(currentPlayerData)) {
        if (then) then();
        return;
    }
    ShowMessage("Flow", "NewCritter", core::MessageDialog::ButtonModeOk, [this, then = std::move(then)] {
        // The mark is made on OK and not when the message opens, so an unanswered message stays
        // due for the next arrival. The player is checked again because the answer comes later.
        if (HasCurrentPlayer()) {
            HomeRules::MarkNewCollectionMessageDone(currentPlayerData, platform::Clock::Current().UtcNow());
            SetPlayerData(currentPlayerData);
            (void)Save();
            core::AnalyticsEventManager::CritterReleased(HomeRules::NewCollectionId);
        }
        if (then) then();
    });
}

void MainController::PlayHomeBgm(const core::PlayerData* player) {
    const std::string music = HomeRules::HomeBgm(player, homeBgmTable);
    if (music.empty()) {
        platform::Log::Warning("MainController: no home music table");
        return;
    }
    core::SoundManager* sound = core::SoundManager::Instance();
    if (sound == nullptr) return;
    // On a change of music the old key is released before the new one is stored. Going from key A
    // to key B releases A, while asking for A again releases nothing. The first call finds no key
    // stored and has nothing to release.
    if (music != homeBgmKey) {
        if (!homeBgmKey.empty()) sound->ReleaseBGM(homeBgmKey);
        homeBgmKey = music;
    }
    sound->PlayBGM(music, false, 1.0f, true);
    // The prefetched music is let go after PlayBGM has been called, so it is still held when
    // playback asks for it.
    homeBgmAhead_.reset();
}

// Uses the same rule as PlayHomeBgm, so the music fetched is the one played later if the player
// and the table do not change in between. The result is held in homeBgmAhead_ until then.
void MainController::PrefetchHomeBgm(const core::PlayerData* player) {
    const std::string music = HomeRules::HomeBgm(player, homeBgmTable);
    if (core::SoundManager* sound = core::SoundManager::Instance(); sound != nullptr && !music.empty())
        homeBgmAhead_ = sound->PrefetchBGM(music);
}

}  // namespace shell
