// The album and the costume screen: their show and hide chains, the costume forwarders and the
// screens' links to the controller.
#include "collection/CollectionCostumes.h"
#include "collection/CollectionCritters.h"
#include "collection/ScreenshotManager.h"
#include "shell/Home.h"
#include "shell/MainController.h"
#include "core/services/SoundManager.h"
#include "core/ui/Transition.h"
#include "game/Costume.h"
#include "game/GameController.h"
#include "game/SessionView.h"
#include "core/services/AnalyticsEventManager.h"

namespace shell {

// Hands both screens their callbacks into this controller. The catalogue must already hold a value
// when this runs, because &*catalogue points at the object inside the optional.
void MainController::WireCollectionScreens() {
    const auto setEnabled = [this](bool enabled) { SetEnabled(enabled); };
    const auto player = [this]() -> core::PlayerData* { return CurrentPlayerOrNull(); };
    collectionCritters->host = {
        .setEnabled = setEnabled,
        .showMessage = [this](core::MessageDialog::Message message) { ShowMessageDialog(std::move(message)); },
        .catalogue = &*catalogue,
        .player = player,
        .savePlayer = [this] {
            // Save writes what the store holds, so the edited record has to go under its slot
            // first. Save alone would leave the change in currentPlayerData and out of the file.
            SetPlayerData(currentPlayerData);
            Save();
        },
        .marks = &newMarks,
        .hideCollectionCritters = [this] { HideCollectionCritters(); },
    };
    // Set after the assignment above, which replaces the whole host. Without a game controller the
    // balance keeps the host's own default.
    if (gameController != nullptr) collectionCritters->host.balance = &gameController->GB();
    collectionCostumes->host = {
        .setEnabled = setEnabled,
        .catalogue = &*catalogue,
        .player = player,
        .marks = &newMarks,
        .hideCollectionCostumes = [this] { HideCollectionCostumes(); },
        .capturePhoto = [this] { CapturePhoto(); },
        .changeCostume = [this](const core::CostumeData& costume) { ChangeCostume(costume); },
        .costumeVisible = [this]() -> std::optional<bool> {
            // Three answers are possible: no value when there is no overlay to ask, otherwise true
            // or false for shown or hidden.
            const game::Costume* overlay = gameController != nullptr ? gameController->View().costume : nullptr;
            if (overlay == nullptr) return std::nullopt;
            return overlay->IsShown();
        },
    };
}

// Picks the page the album opens at. When the same player returns with no new catch, no branch
// runs and the album stays where it was: with albumPlayerIndex_ 0 and slot 0 nothing is reset,
// while a change to slot 1 reaches the last branch.
void MainController::ResetCollectionCritters() {
    const std::vector<int32_t>& marks = newMarks.NewCritterIds(CurrentSlot());
    const core::CritterData* lastNew = marks.empty() ? nullptr : GetCritterData(marks.back());
    // The first visit after the second collection opened starts where the player left off;
    // otherwise the album opens at the latest catch.
    if (HasCurrentPlayer() && !currentPlayerData.isDoneCritterCollectionChange &&
        catalogue->IsSnagNewGenerationCritter(&currentPlayerData, 2, 1)) {
        // Tested before the new marks, so the second collection's first visit wins even when a new
        // catch is waiting.
        collectionCritters->Reset(nullptr);
    } else if (lastNew != nullptr) {
        collectionCritters->Reset(lastNew);
    } else if (albumPlayerIndex_ != CurrentSlot()) {
        // Another player's album, or none yet: it opens where this player left it.
        collectionCritters->Reset(nullptr);
    }
    albumPlayerIndex_ = CurrentSlot();
}

// Input goes off here and comes back only at the end of the chain, either directly or after the
// notice is confirmed. Each step starts in the callback of the one before, so a new step must pass
// its callback on or the screen stays locked.
void MainController::ShowCollectionCritters() {
    SetEnabled(false);
    status = State::COLLECTION_CRITTERS;
    core::AnalyticsEventManager::ShowCollectionCritters();
    core::AnalyticsEventManager::SetScreenName("CollectionCritters");
    // The album, hidden, chooses its page now, so that the page's pictures are read while home
    // hides and the wipe covers the screen.
    ResetCollectionCritters();
    collectionCritters->Prepare();
    home->HideUI([this] {
        transition->Reset(core::Transition::ColorIndexCollectionCritters);
        transition->Show([this] {
            // The timer set in HideLaunch may still be waiting. Left alone, it could start the
            // home music while the album is open.
            launchBgmTween.Kill();
            collectionCritters->Show([this] {
                transition->Hide([this] {
                    if (!HasCurrentPlayer() || !catalogue->IsSnagNewGenerationCritter(&currentPlayerData, 2, 1) ||
                        currentPlayerData.isDoneCritterNewGenerationCollectionMessage) {
                        SetEnabled(true);
                        return;
                    }
                    ShowMessage("Roster", "Roster_New", core::MessageDialog::ButtonModeOk, [this] {
                        // The flag is set only once the message is confirmed, so a run that ends
                        // with the message still open shows it again on the next visit.
                        currentPlayerData.isDoneCritterNewGenerationCollectionMessage = true;
                        SetPlayerData(currentPlayerData);
                        Save();
                        SetEnabled(true);
                    });
                });
            });
        });
    });
}

void MainController::HideCollectionCritters() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    // The wipe covers the screen before the album hides. Input stays off through this chain and is
    // left to BackToHome.
    transition->Show([this] { collectionCritters->Hide([this] { BackToHome(); }); }, true);
}

// The two lambdas below are the later steps, and the chain itself starts at the HideUI call at the
// end: hide the home UI, cover with the wipe, put the preview on standby, settle the gallery
// permission, then open the stage. Both are captured by value because they run after this method
// has returned.
void MainController::ShowCollectionCostumes() {
    SetEnabled(false);
    status = State::COLLECTION_COSTUMES;
    core::AnalyticsEventManager::ShowCollectionCostumes();
    core::AnalyticsEventManager::SetScreenName("CollectionCostumes");
    // Runs while the wipe covers the screen: the stage is put up and home taken down before
    // transition->Hide uncovers them, and the curtain opens last.
    auto stage = [this] {
        collectionCostumes->Show({}, true);
        core::SoundManager::PlayMusic("Bgm_Headgear");
        home->Hide({}, true);
        transition->Hide([this] {
            collectionCostumes->CurtainOpen([this] {
                if (HasCurrentPlayer() && !currentPlayerData.isDoneCollectionCostumes) {
                    // Stored before the message appears, unlike the album's notice, so the
                    // introduction is not repeated if the app ends while it is open.
                    currentPlayerData.isDoneCollectionCostumes = true;
                    SetPlayerData(currentPlayerData);
                    Save();
                    ShowMessage("Costume_Main", "CostumeFirst", core::MessageDialog::ButtonModeOk, [this] {
                        if (gameController != nullptr) gameController->CostumePreviewStart();
                        SetEnabled(true);
                    });
                    return;
                }
                if (gameController != nullptr) gameController->CostumePreviewStart();
                SetEnabled(true);
            });
        });
    };
    // Photos from the stage need the gallery; asking may take the camera away for the system's
    // prompt, so it is stopped first and started again after the answer.
    auto permission = [this, stage] {
        // With no player, no photo on offer or no game controller there is nothing to ask for. The
        // last test also guards the gameController calls further down.
        if (!HasCurrentPlayer() || !collection::CollectionCostumes::OffersPhoto(currentPlayerData) ||
            gameController == nullptr) {
            stage();
            return;
        }
        if (screenshotManager->IsGranted()) {
            screenshotManager->CameraRollActive([stage](bool) { stage(); }, true);
            return;
        }
        gameController->CameraStop([this, stage] {
            // The answer is ignored: the stage opens whether or not access was given, and the
            // camera is started again in both cases.
            screenshotManager->CameraRollActive([this, stage](bool) { gameController->CameraStart(stage, true); }, true);
        });
    };
    home->HideUI([this, permission] {
        transition->Reset(core::Transition::ColorIndexCollectionCostumes);
        transition->Show([this, permission] {
            launchBgmTween.Kill();
            // Without a game controller there is no preview to prepare, and permission then goes
            // straight to the stage.
            if (gameController == nullptr) {
                permission();
                return;
            }
            gameController->CostumePreviewStandby(permission);
        });
    });
}

void MainController::HideCollectionCostumes() {
    SetEnabled(false);
    core::SoundManager::Play("Se_Ui_Cancel");
    if (HasCurrentPlayer()) core::AnalyticsEventManager::CostumeSelected(currentPlayerData.costumeId);
    CloseCollectionCostumes();
}

// Stores the costume chosen on the stage, closes the curtain, then swaps the screens under the
// wipe. It has no cancel sound and no analytics event of its own; HideCollectionCostumes adds
// those.
void MainController::CloseCollectionCostumes() {
    SetEnabled(false);
    if (HasCurrentPlayer()) {
        SetPlayerData(currentPlayerData);
        Save();
    }
    // The preview is wound down in two steps: done before the curtain starts to close, ended once
    // it is closed.
    if (gameController != nullptr) gameController->CostumePreviewDone();
    collectionCostumes->CurtainClose([this] {
        if (gameController != nullptr) gameController->CostumePreviewEnd();
        transition->Show([this] {
            // Home's background returns before the stage hides, so there is something behind the
            // stage when it goes.
            home->ShowBackground({}, true);
            collectionCostumes->Hide([this] { BackToHome(); });
        }, true);
    }, 0.3f);
}

void MainController::RefreshCollectionCostumes(const core::CostumeData& costume) { collectionCostumes->Refresh(costume); }

// Changes the record in memory only, so trying on costumes does not write the file each time.
// After costumes 3 and then 7, CloseCollectionCostumes stores 7. Without a current player nothing
// changes.
void MainController::ChangeCostume(const core::CostumeData& costume) {
    if (!HasCurrentPlayer()) return;
    currentPlayerData.costumeId = costume.id;
    if (gameController != nullptr) gameController->ResetCostume(true);
}

void MainController::ResetTitleIcons() {
    if (HasCurrentPlayer()) home->ResetTitleIcons(currentPlayerData);
}

}  // namespace shell
