// The way home: the home screen's arrival checks (brushing tips, birthday, the new collection)
// and the home music.
#include "shell/HomeFlow.h"

#include <algorithm>

#include "collection/CollectionCostumes.h"
#include "core/data/Util.h"
#include "core/services/AnalyticsEventManager.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/GameController.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "shell/CollectionFlow.h"
#include "shell/EntryFlow.h"
#include "shell/HomeRules.h"
#include "shell/MainController.h"
#include "shell/MigrationFlow.h"
#include "shell/PlayersFlow.h"
#include "shell/SessionFlow.h"
#include "shell/SettingsFlow.h"

namespace shell {

using State = MainController::State;

// The starting key is read out of the table, so homeBgmTable_ has to be declared ahead of
// homeBgmKey_ in the class: members initialise in declaration order. Entry 1 must stay in the
// table, because at() throws on a missing key.
HomeFlow::HomeFlow(MainController& controller)
    : c_(controller),
      homeBgmTable_{{1, "Bgm_Main01"},    {2, "Bgm_Main02"},    {3, "Bgm_Main03"},
                    {4, "Bgm_Main04"},    {5, "Bgm_Main05"},    {6, "Bgm_Main02_v2"},
                    {7, "Bgm_Main03_v2"}, {8, "Bgm_Main04_v2"}, {9, "Bgm_Main05_v2"}},
      homeBgmKey_(homeBgmTable_.at(1)) {}

core::PlayerData* HomeFlow::CurrentPlayer() { return c_.CurrentPlayerOrNull(); }

core::PlayerData HomeFlow::GetPlayerData(int index) { return c_.GetPlayerData(index); }

const core::Catalogue& HomeFlow::GetCatalogue() const { return c_.GetCatalogue(); }

int HomeFlow::GetNewCritterNum() { return c_.GetNewCritterNum(); }

int HomeFlow::GetNewCostumeNum() { return c_.GetNewCostumeNum(); }

double HomeFlow::GetIntervalTimeSpan() { return c_.Session().GetIntervalTimeSpan(); }

void HomeFlow::SetEnabled(bool enabled) { c_.SetEnabled(enabled); }

void HomeFlow::ShowMessageDialog(core::MessageDialog::Message message) { c_.ShowMessageDialog(std::move(message)); }

void HomeFlow::FetchIsMigrationCompleted() { c_.Migration().FetchIsMigrationCompleted(); }

void HomeFlow::Enter() { c_.Entry().Enter(); }

void HomeFlow::EnterMigration() { c_.Entry().EnterMigration(); }

void HomeFlow::BackToTitle() { c_.Entry().BackToTitle(true); }

void HomeFlow::GameStart() { c_.Session().GameStart(); }

void HomeFlow::ShowCollectionCritters() { c_.Collection().ShowCollectionCritters(); }

void HomeFlow::ShowCollectionCostumes() { c_.Collection().ShowCollectionCostumes(); }

void HomeFlow::ShowSettings() { c_.Settings().ShowSettings(); }

void HomeFlow::SetCurrentPlayer(const core::PlayerData& player) { c_.Players().SetCurrentPlayer(player); }

// Does nothing without a current player. The costume is recorded before its dialog opens, and
// unlike the birthday present no follow-up is passed on for when the dialog closes.
void HomeFlow::AwardCostume(const core::CostumeData& costume) {
    if (!c_.HasCurrentPlayer()) return;
    c_.Recorder().AddNewCostume(c_.currentPlayerData, costume);
    c_.Session().ShowCostumeAcquired(costume, true, 0);
}

void HomeFlow::BackToHome() {
    // A session that ends on the costume stage (its camera stopped) takes the stage down first,
    // as its back button does.
    if (c_.collectionCostumes->GetNode().ActiveSelf()) {
        c_.Collection().CloseCollectionCostumes();
        return;
    }
    // Home is already up, so there is nothing to cover: music and screen are refreshed directly,
    // without prefetching or a transition.
    if (c_.home->IsHomeActive()) {
        PlayHomeBgm(CurrentPlayer());
        ShowHome();
        return;
    }
    // Pictures and music are requested before the transition starts, which gives them its running
    // time to load before the callback needs them.
    c_.home->PrepareUI();
    PrefetchHomeBgm(CurrentPlayer());
    c_.transition->Show(
        [this] {
            // The player is looked up again here rather than captured, so the music matches
            // whoever is current when the callback runs.
            PlayHomeBgm(CurrentPlayer());
            ShowHome();
        },
        true);
}

// Input is switched off first and comes back only at the end of the arrival chain, after the
// birthday and new-collection checks have each passed control on. A path added to that chain must
// still reach its continuation, or home stays unresponsive.
void HomeFlow::ShowHome() {
    SetEnabled(false);
    c_.status = State::HOME;
    // Brushing tips replace home for a player who has not done them, unless the player's index is
    // in newPlayerIndexList. With index 2 undone, an empty list leads to the tips, while a list
    // holding 2 goes on to home.
    if (c_.HasCurrentPlayer() && !c_.currentPlayerData.isDoneBrushingTips &&
        std::find(c_.newPlayerIndexList.begin(), c_.newPlayerIndexList.end(), c_.currentPlayerData.index) ==
            c_.newPlayerIndexList.end()) {
        c_.Settings().ShowBrushingTips();
        return;
    }
    core::AnalyticsEventManager::SetScreenName("Home");
    // Pictures the session or the album let go of are freed with their last holder: the sprite
    // cache keeps nothing alive, so arriving home has nothing to unload.
    auto arrival = [this] {
        if (c_.gameController != nullptr) {
            c_.gameController->GameReset();
            c_.gameController->SetLandscapeActive(false);
        }
        // One arrival dialog at a time: the birthday and its present first, the new-collection
        // message once the present's award has closed.
        CheckBirthDay([this] { CheckIsDoneCritterNewGenerationSnagMessage([this] { SetEnabled(true); }); });
    };
    if (!c_.transition->GetNode().ActiveSelf()) {
        c_.home->Show(arrival, false);
        return;
    }
    // The background is put up at once while the transition still covers the screen, so it is
    // already there when the cover lifts; the menu parts and the arrival checks follow from the
    // Hide callback.
    c_.home->ShowBackground({}, true);
    c_.transition->Hide([this, arrival] { c_.home->ShowUI(arrival); }, true);
}

// Every path ends in `then`, directly or by handing it to the award dialog. It is called without a
// test, so it must not be empty: calling an empty std::function throws.
void HomeFlow::CheckBirthDay(std::function<void()> then) {
    if (!c_.HasCurrentPlayer()) {
        then();
        return;
    }
    // One clock reading serves the local time, the UTC time and the greeted mark, so they cannot
    // fall on different sides of midnight.
    const platform::DateTime utcNow = platform::Clock::Current().UtcNow();
    const HomeRules::Birthday birthday =
        HomeRules::CheckBirthDay(c_.currentPlayerData, Util::UTCToLocal(utcNow), utcNow);
    auto gift = [this, then] {
        const core::CostumeData* costume = c_.GetCostumeData(HomeRules::BirthDayCostumeId);
        // Checked when the gift runs, not when it is created, since after a greeting that is only
        // once the dialog's OK calls it. A costume already owned is not awarded twice.
        if (costume == nullptr || !c_.HasCurrentPlayer() || HomeRules::OwnsBirthdayCostume(c_.currentPlayerData)) {
            then();
            return;
        }
        c_.Recorder().AddNewCostume(c_.currentPlayerData, *costume);
        c_.Session().ShowCostumeAcquired(*costume, true, 0, then);
    };
    switch (birthday) {
        case HomeRules::Birthday::None: then(); return;
        case HomeRules::Birthday::GiftOnly: gift(); return;
        case HomeRules::Birthday::Greet: break;
    }
    // The greeting is marked and saved before its message opens, so the mark does not depend on OK
    // being pressed. The present is recorded only afterwards, by `gift`.
    HomeRules::MarkBirthdayGreeted(c_.currentPlayerData, utcNow);
    c_.SetPlayerData(c_.currentPlayerData);
    (void)c_.Save();
    core::SoundManager::Play("Se_Sys_Applause03");
    c_.Session().Applause(true);
    c_.ShowMessage("Flow", "Birthday", core::MessageDialog::ButtonModeOk, gift);
}

// Here the mark is made and saved only on OK, so closing the app with the message open records
// nothing. An empty `then` is accepted.
void HomeFlow::CheckIsDoneCritterNewGenerationSnagMessage(std::function<void()> then) {
    if (!c_.HasCurrentPlayer() || !HomeRules::IsNewCollectionMessageDue(c_.currentPlayerData)) {
        if (then) then();
        return;
    }
    c_.ShowMessage("Flow", "NewCritter", core::MessageDialog::ButtonModeOk, [this, then = std::move(then)] {
        // The player is tested again because the dialog answers later; `then` still runs if there
        // is none, so the chain goes on.
        if (c_.HasCurrentPlayer()) {
            HomeRules::MarkNewCollectionMessageDone(c_.currentPlayerData, platform::Clock::Current().UtcNow());
            c_.SetPlayerData(c_.currentPlayerData);
            (void)c_.Save();
            core::AnalyticsEventManager::CritterReleased(HomeRules::NewCollectionId);
        }
        if (then) then();
    });
}

void HomeFlow::PlayHomeBgm(const core::PlayerData* player) {
    const std::string music = HomeRules::HomeBgm(player, homeBgmTable_);
    if (music.empty()) {
        platform::Log::Warning("HomeFlow: no home music table");
        return;
    }
    core::SoundManager* sound = core::SoundManager::Instance();
    if (sound == nullptr) return;
    // Going from Bgm_Main01 to Bgm_Main03 releases the first and remembers the second. With the
    // same track nothing is released, but PlayBGM is still called.
    if (music != homeBgmKey_) {
        if (!homeBgmKey_.empty()) sound->ReleaseBGM(homeBgmKey_);
        homeBgmKey_ = music;
    }
    sound->PlayBGM(music, false, 1.0f, true);
    // The prefetched music is let go only after PlayBGM has been asked for the track.
    homeBgmAhead_.reset();
}

// Picks the track by the same rule as PlayHomeBgm but leaves homeBgmKey_ alone, so the later call
// still sees the change and releases the old track.
void HomeFlow::PrefetchHomeBgm(const core::PlayerData* player) {
    const std::string music = HomeRules::HomeBgm(player, homeBgmTable_);
    if (core::SoundManager* sound = core::SoundManager::Instance(); sound != nullptr && !music.empty())
        homeBgmAhead_ = sound->PrefetchBGM(music);
}

void HomeFlow::ResetTitleIcons() {
    if (c_.HasCurrentPlayer()) c_.home->ResetTitleIcons(c_.currentPlayerData);
}

}  // namespace shell
